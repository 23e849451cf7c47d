#include "platform/MimeGlobs.h"

#include "ScopedEnv.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

struct LookupCase {
    const char* extension;
    const char* mimeType;
};

void ExpectLookups(const MimeGlobs& globs, std::initializer_list<LookupCase> cases) {
    for (const LookupCase& lookup : cases) {
        SCOPED_TRACE(std::string("extension \"") + lookup.extension + "\"");
        EXPECT_EQ(globs.MimeTypeOfExtension(lookup.extension), lookup.mimeType);
    }
}

class MimeGlobsTest : public testing::Test {
protected:
    TempDir dataHome;
    ScopedEnv dataHomeVariable{"XDG_DATA_HOME", dataHome.Path()};

    void WriteUserGlobs(const std::string& content) {
        MakeDirs(dataHome / "mime");
        WriteFile(dataHome / "mime/globs2", content);
    }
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
    ExpectLookups(MimeGlobs(), {
                                   {".md", ""},
                                   {".mkd", ""},
                                   {".markdown", "text/markdown"},
                                   {".txt", "text/plain"},
                               });
}

} // namespace
