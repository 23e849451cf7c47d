/*
 * Decides from line-end counts what converting by a rule does, and whether the counts of a text's
 * start already settle that.
 */
#include "convert/LineEndRule.h"

namespace {

bool AnyCarriageReturn(const LineEndCounts& counts) {
    return counts.crLf + counts.carriageReturn > 0;
}

} // namespace

Judgement Judge(const LineEndRule& rule, const LineEndCounts& counts) {
    const bool toWindows = rule.mode == ConversionMode::UnixToWindows;
    if (rule.lineByLine) {
        const bool changes = toWindows ? counts.lineFeed > 0 : counts.crLf > 0;
        return {changes, changes};
    }
    if (toWindows) {
        // To Windows, a file with any CR is left alone. One with no CR and no LF still counts as
        // modified, though no byte changes.
        const bool converted = !AnyCarriageReturn(counts);
        return {converted && counts.lineFeed > 0, converted};
    }
    return {AnyCarriageReturn(counts), AnyCarriageReturn(counts)};
}

bool Settled(const LineEndRule& rule, const LineEndCounts& counts) {
    if (!rule.lineByLine)
        return AnyCarriageReturn(counts);
    return rule.mode == ConversionMode::UnixToWindows ? counts.lineFeed > 0 : counts.crLf > 0;
}
