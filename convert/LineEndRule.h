#pragma once

#include "convert/ConversionMode.h"
#include "convert/LineEndCount.h"

/// The rule a conversion follows: its direction, and whether line ends are taken one by one.
struct LineEndRule {
    ConversionMode mode = ConversionMode::UnixToWindows;
    /// Line by line (see LineEndingPass): to Windows each LF not directly after a CR becomes CR LF,
    /// also in a text that holds CRs; to Unix only a CR directly before an LF is removed.
    bool lineByLine = false;
};

/// What converting a text by a rule does.
struct Judgement {
    /// Its bytes change, so a file must be written.
    bool changesBytes = false;
    /// It counts as modified: to Windows a text without a CR (also one whose bytes stay, as one
    /// without an LF), to Unix one that held a CR; line by line one whose bytes change.
    bool verdict = false;
};

/// What converting a text whose line ends are `counts` by `rule` does.
Judgement Judge(const LineEndRule& rule, const LineEndCounts& counts);

/// True when `counts`, of the start of a text, already decide what Judge says of the whole text,
/// so that the rest need not be looked at.
bool Settled(const LineEndRule& rule, const LineEndCounts& counts);
