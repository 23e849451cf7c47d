#pragma once

/// The fixed texts that name the program and its maker.
namespace Product {

/// The application title: the caption of every error box.
inline constexpr char ApplicationTitle[] = "Eolvert  v1.0";
/// The short product name that opens the window's banner.
inline constexpr char ShortName[] = "Eolvert";
/// The product line of the about panel, followed there by `AboutVersion`.
inline constexpr char ProductLine[] = "Ostrel Eolvert";
/// The version the about panel shows; it differs from the title's on purpose.
inline constexpr char AboutVersion[] = "v1.1";
inline constexpr char Copyright[] = "(c) 2026 Ostrel";
/// The maker's web page, opened from the about panel.
inline constexpr char WebAddress[] = "https://eolvert.example/";
/// The web address as the user reads it: the host name without the scheme.
inline constexpr char WebAddressShown[] = "eolvert.example";

} // namespace Product
