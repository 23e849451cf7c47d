#pragma once

/// What a run of eolvert-cli does with each file it takes.
enum class RunAction {
    /// Converts it in place.
    Convert,
    /// Looks whether converting it would change its bytes, and writes nothing (--check).
    Check,
    /// Looks what converting it would come to, as the run would tell it, and writes nothing
    /// (--dry-run).
    DryRun,
    /// Counts its line ends and tells its kind, and writes nothing (--info).
    Info,
};
