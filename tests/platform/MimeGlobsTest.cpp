/*
 * Checks how MimeGlobs maps a file extension to a MIME type from the globs2 lists of the XDG data
 * folders: the user's data home, then each folder named in XDG_DATA_DIRS, or the default system
 * folders when none are named. A glob of higher weight wins, ties go to the folder of higher
 * precedence, and a __NOGLOBS__ line drops the globs of its type from lists of lower precedence.
 * Each test writes the lists it needs and builds a fresh MimeGlobs to read them.
 */
#include "platform/MimeGlobs.h"

#include "ScopedEnv.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

struct LookupCase {
    const char* extension;
    const char* mimeType;
};

// Each lookup is traced with its extension so that a failing case can be told apart.
void ExpectLookups(const MimeGlobs& globs, std::initializer_list<LookupCase> cases) {
    for (const LookupCase& lookup : cases) {
        SCOPED_TRACE(std::string("extension \"") + lookup.extension + "\"");
        EXPECT_EQ(globs.MimeTypeOfExtension(lookup.extension), lookup.mimeType);
    }
}

// globs2 lies in the mime subfolder of a data folder, which a fresh TempDir lacks, so it is made
// first.
void WriteGlobs(const TempDir& dataFolder, const std::string& content) {
    MakeDirs(dataFolder / "mime");
    WriteFile(dataFolder / "mime/globs2", content);
}

/// The user's data folder is fresh; the system's are the default ones, whose list shared-mime-info
/// installs in /usr/share.
class MimeGlobsTest : public testing::Test {
protected:
    TempDir dataHome;
    ScopedEnv dataHomeVariable{"XDG_DATA_HOME", dataHome.Path()};
    // An empty XDG_DATA_DIRS counts as unset, so the default system folders are read.
    ScopedEnv dataDirsVariable{"XDG_DATA_DIRS", ""};

    void WriteUserGlobs(const std::string& content) { WriteGlobs(dataHome, content); }
};

TEST_F(MimeGlobsTest, SystemListGivesTheHighestWeightIgnoringCase) {
    ExpectLookups(MimeGlobs(), {
                                   // *.htm is also application/xhtml+xml, at a lower weight.
                                   {".htm", "text/html"},
                                   {".HTM", "text/html"},
                                   {".md", "text/markdown"},
                                   {".Md", "text/markdown"},
                                   {".txt", "text/plain"},
                                   {".TXT", "text/plain"},
                                   {".tar.gz", "application/x-compressed-tar"},
                                   // Equal weights: the glob in the entry's own case wins.
                                   {".c", "text/x-csrc"},
                                   {".C", "text/x-c++src"},
                               });
}

TEST_F(MimeGlobsTest, EntriesThatNoGlobNamesGiveNone) {
    // An extension must equal a glob's literal suffix, dot included: no dot, a lone dot,
    // surrounding blanks or text that only a wildcard would match each give an empty type.
    ExpectLookups(MimeGlobs(),
                  {
                      {".eolvert-unknown", ""},
                      {"", ""},
                      {".", ""},
                      {"txt", ""},
                      {" .txt", ""},
                      {".txt ", ""},
                      // Only a glob's literal suffix counts, not what its wildcards match.
                      {".so.1", ""},
                  });
}

TEST_F(MimeGlobsTest, UserListOverridesByWeight) {
    WriteUserGlobs("# comment line\n"
                   "90:text/x-user-html:*.HTM\n"
                   "50:text/x-user-text:*.txt\n"
                   "40:text/x-user-markdown:*.md\n"
                   "50:application/x-eolvert:*.eolv\n"
                   "not a glob line\n"
                   "x:text/x-bad-weight:*.bad\n"
                   "50::*.nomime\n");
    // Lines are weight:type:glob; a comment, a line without that shape, a weight that is no number
    // or an empty type is skipped. The user's *.HTM at 90 beats the system's glob and matches .htm
    // in any case, while *.md at 40 loses to the system's, so weight ranks above the folder's
    // precedence.
    ExpectLookups(MimeGlobs(), {
                                   {".htm", "text/x-user-html"},
                                   {".txt", "text/x-user-text"},
                                   {".md", "text/markdown"},
                                   {".EOLV", "application/x-eolvert"},
                                   {".bad", ""},
                                   {".nomime", ""},
                                   {".html", "text/html"},
                               });
}

TEST_F(MimeGlobsTest, UserNoGlobsMarkerDropsTheSystemGlobsOfItsType) {
    WriteUserGlobs("0:text/markdown:__NOGLOBS__\n"
                   "50:text/markdown:*.markdown\n");
    // The marker drops the system's *.md and *.mkd for text/markdown but not the user's own
    // *.markdown line of that type; other types keep their system globs.
    ExpectLookups(MimeGlobs(), {
                                   {".md", ""},
                                   {".mkd", ""},
                                   {".markdown", "text/markdown"},
                                   {".txt", "text/plain"},
                               });
}

TEST_F(MimeGlobsTest, DataFoldersNamedTakePrecedenceInTheirOrder) {
    TempDir first;
    TempDir second;
    WriteGlobs(first, "50:text/x-first:*.both\n"
                      "50:text/x-first:*.first\n"
                      "40:text/x-first:*.weighed\n"
                      "0:text/x-dropped:__NOGLOBS__\n");
    WriteGlobs(second, "50:text/x-second:*.both\n"
                       "50:text/x-second:*.second\n"
                       "60:text/x-second:*.weighed\n"
                       "50:text/x-dropped:*.dropped\n"
                       // A list of lower precedence drops nothing of one above it.
                       "0:text/x-first:__NOGLOBS__\n");
    const ScopedEnv dataDirs("XDG_DATA_DIRS", first.Path() + ":relative/folder:" + second.Path());
    WriteUserGlobs("50:text/x-user:*.first\n");
    // .both ties at 50, so the first named folder wins; .first ties with the user's line, which
    // wins as the user's folder comes before all; .weighed goes to the second folder's 60 over the
    // first's 40. The relative folder in the list changes no result.
    ExpectLookups(MimeGlobs(), {
                                   {".both", "text/x-first"},
                                   {".first", "text/x-user"},
                                   {".second", "text/x-second"},
                                   {".weighed", "text/x-second"},
                                   {".dropped", ""},
                                   // Folders named replace the default ones.
                                   {".txt", ""},
                               });
}

} // namespace
