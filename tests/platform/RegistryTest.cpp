/*
 * Checks TRegistry, which keeps each registry root as a .reg file in one folder, reads the stored
 * file for its operations and replaces it by writing a new file and renaming it over the old.
 * Tests cover how key paths resolve against the open key, what reads and writes accept, how
 * damaged, foreign or unwritable files are reported and left alone, how a lock file keeps writers
 * in separate processes from losing changes, and how a RegistryBatch holds writes until it
 * commits. Tests that change process limits or the user run their body in a child through
 * TextFromChild.
 */
#include "platform/Registry.h"

#include "ChildProcess.h"
#include "RegistryErrorOf.h"
#include "ScopedEnv.h"
#include "TempDir.h"
#include "platform/HiveFile.h"
#include "platform/PlatformError.h"
#include "platform/RegFile.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class RegistryTest : public ::testing::Test {
protected:
    // The registry folder lies one level below the TempDir and does not exist until something is
    // stored.
    std::string Folder() const { return dir / "registry"; }
    // Each root's file is named after the root, as HKEY_CURRENT_USER.reg.
    std::string HivePath(const char* root = "HKEY_CURRENT_USER") const {
        return Folder() + "/" + root + ".reg";
    }
    std::string Hive() const { return ReadFile(HivePath()); }
    void StoreHive(const std::string& text) {
        MakeDirs(Folder());
        WriteFile(HivePath(), text);
    }

    TempDir dir;
};

TEST_F(RegistryTest, OpenKeyCreatesEveryMissingKeyInTheCaseGiven) {
    TRegistry registry(Folder());
    // Opening without create fails for a missing key and does not make the file.
    EXPECT_FALSE(registry.OpenKey("Software\\Ostrel", false));
    EXPECT_FALSE(std::filesystem::exists(HivePath()));
    // With create, every missing level is made in the spelling given; the next path differs in
    // case and begins at the root, so it reuses Software and Ostrel and adds only General.
    ASSERT_TRUE(registry.OpenKey("Software\\Ostrel\\Eolvert", true));
    ASSERT_TRUE(registry.OpenKey("\\SOFTWARE\\ostrel\\General", true));
    registry.WriteString("Extensions", "*.txt");
    EXPECT_EQ(Hive(), "REGEDIT4\n\n"
                      "[HKEY_CURRENT_USER\\Software]\n\n"
                      "[HKEY_CURRENT_USER\\Software\\Ostrel]\n\n"
                      "[HKEY_CURRENT_USER\\Software\\Ostrel\\Eolvert]\n\n"
                      "[HKEY_CURRENT_USER\\Software\\Ostrel\\General]\n"
                      "\"Extensions\"=\"*.txt\"\n\n");
}

TEST_F(RegistryTest, PathsAreTakenFromTheOpenKeyUnlessTheyBeginWithABackslash) {
    StoreHive("REGEDIT4\n[HKEY_CURRENT_USER\\a\\b\\c]\n\"at\"=\"abc\"\n"
              "[HKEY_CURRENT_USER\\b]\n\"at\"=\"b\"\n[HKEY_CURRENT_USER]\n\"at\"=\"root\"\n");
    // Paths resolve against the open key, or against the root when they start with a backslash; a
    // trailing backslash is ignored, doubled backslashes fail, and names match in any case. Each
    // case starts from a new TRegistry, so the first open is taken from the root.
    const struct {
        const char* first;
        const char* second;
        const char* at; // the value "at" of the key then open; null when the second open fails
    } cases[] = {
        {"a", "b\\c", "abc"},    {"a", "\\b", "b"},        {"a\\", "b\\c\\", "abc"},
        {"a\\b", "", nullptr},   {"", "b", "b"},           {"\\", "a\\b\\c", "abc"},
        {"a", "\\\\b", nullptr}, {"a", "b\\\\c", nullptr}, {"a", "x", nullptr},
        {"A\\B", "C", "abc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " then " + c.second);
        TRegistry registry(Folder());
        ASSERT_TRUE(registry.OpenKey(c.first, false));
        bool opened = registry.OpenKey(c.second, false);
        if (c.at) {
            EXPECT_TRUE(opened);
            EXPECT_EQ(registry.ReadString("AT"), c.at);
        } else if (std::string(c.second).empty()) {
            EXPECT_TRUE(opened) << "an empty path opens the open key again";
        } else {
            EXPECT_FALSE(opened);
        }
    }
}

TEST_F(RegistryTest, AFailedOpenLeavesTheOpenKeyAsItWas) {
    StoreHive("REGEDIT4\n[HKEY_CURRENT_USER\\a]\n\"v\"=\"in a\"\n");
    TRegistry registry(Folder());
    ASSERT_TRUE(registry.OpenKey("a", false));
    // Both failures leave a open, so its value still reads.
    EXPECT_FALSE(registry.OpenKey("missing", false));
    EXPECT_FALSE(registry.OpenKeyReadOnly("\\missing"));
    EXPECT_EQ(registry.ReadString("v"), "in a");
    // With no key open, ValueExists is false and ReadString gives an empty text rather than
    // throwing.
    registry.CloseKey();
    EXPECT_FALSE(registry.ValueExists("v"));
    EXPECT_EQ(registry.ReadString("v"), "");
}

TEST_F(RegistryTest, ValueNamesIgnoreCaseAndKeepTheirFirstSpelling) {
    TRegistry registry(Folder());
    ASSERT_TRUE(registry.OpenKey("k", true));
    registry.WriteString("Extensions", "a");
    // The second name matches the first in any case: it replaces the data and keeps the spelling
    // Extensions.
    registry.WriteString("EXTENSIONS", "b");
    // The empty name is the default value, written as @.
    registry.WriteString("", "default");
    EXPECT_TRUE(registry.ValueExists("extensions"));
    EXPECT_EQ(registry.ReadString("extensions"), "b");
    EXPECT_EQ(Hive(),
              "REGEDIT4\n\n[HKEY_CURRENT_USER\\k]\n\"Extensions\"=\"b\"\n@=\"default\"\n\n");
}

TEST_F(RegistryTest, ReadStringAcceptsOnlyTextTypes) {
    // hex(1) is a string and hex(2) an expandable one; ReadString takes data up to the first NUL,
    // so zero gives a, and returns expand's %a% without expanding it.
    StoreHive("REGEDIT4\n[HKEY_CURRENT_USER\\k]\n"
              "\"sz\"=\"text\"\n\"empty\"=\"\"\n\"nodata\"=hex(1):\n"
              "\"zero\"=hex(1):61,00,62,00\n\"expand\"=hex(2):25,61,25,00\n"
              "\"dword\"=dword:00000001\n\"binary\"=hex:61,00\n\"none\"=hex(0):\n");
    TRegistry registry(Folder());
    ASSERT_TRUE(registry.OpenKeyReadOnly("k"));
    // A value that is absent reads as an empty text; a dword, binary or none value throws.
    const struct {
        const char* name;
        const char* text; // null: the read fails
    } cases[] = {
        {"sz", "text"},     {"empty", ""},       {"nodata", ""},
        {"zero", "a"},      {"expand", "%a%"},   {"absent", ""},
        {"dword", nullptr}, {"binary", nullptr}, {"none", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.text) {
            EXPECT_EQ(registry.ReadString(c.name), c.text);
        } else {
            // The value exists, so the error is about its type and not its absence.
            EXPECT_TRUE(registry.ValueExists(c.name));
            EXPECT_EQ(RegistryErrorOf([&] { registry.ReadString(c.name); }),
                      std::string("Invalid data type for '") + c.name + "'");
        }
    }
}

TEST_F(RegistryTest, WriteStringFailsWithoutAWritableOpenKeyAndWritesNothing) {
    StoreHive("REGEDIT4\n[HKEY_CURRENT_USER\\k]\n");
    const std::string before = Hive();
    const std::string failed = "Failed to set data for 'Extensions'";

    TRegistry registry(Folder());
    // No key is open, so the write throws.
    EXPECT_EQ(RegistryErrorOf([&] { registry.WriteString("Extensions", "x"); }), failed);
    ASSERT_TRUE(registry.OpenKeyReadOnly("k"));
    // A key opened read-only refuses writes and the file is left as it was.
    EXPECT_EQ(RegistryErrorOf([&] { registry.WriteString("Extensions", "x"); }), failed);
    EXPECT_EQ(Hive(), before);

    ASSERT_TRUE(registry.OpenKey("\\k", false));
    TRegistry other(Folder());
    // Another TRegistry deletes k while registry still has it open; the write finds it gone in the
    // stored file and fails instead of making it again.
    ASSERT_TRUE(other.DeleteKey("k"));
    EXPECT_EQ(RegistryErrorOf([&] { registry.WriteString("Extensions", "x"); }), failed);
    EXPECT_EQ(Hive(), "REGEDIT4\n\n");

    ASSERT_TRUE(registry.OpenKey("\\k", true));
    const std::string recreated = Hive();
    // A newline cannot stand in a value name, so the write throws and the file stays as it was.
    EXPECT_EQ(RegistryErrorOf([&] { registry.WriteString("a\nb", "x"); }), "Failed to set data for 'a\nb'");
    EXPECT_EQ(Hive(), recreated);
}

TEST_F(RegistryTest, DeleteKeyRemovesEverythingBelowAndNeverTheKeyItIsTakenFrom) {
    StoreHive("REGEDIT4\n[HKEY_CURRENT_USER\\t\\shell\\Eolvert\\Command]\n@=\"cmd\"\n"
              "[HKEY_CURRENT_USER\\t\\shell\\open]\n[HKEY_CURRENT_USER]\n\"keep\"=\"x\"\n");
    TRegistry registry(Folder());
    ASSERT_TRUE(registry.OpenKey("t\\shell", false));
    // Neither the open key, named by the empty path, nor the root can be deleted.
    EXPECT_FALSE(registry.DeleteKey(""));
    EXPECT_FALSE(registry.DeleteKey("\\"));
    EXPECT_FALSE(registry.DeleteKey("missing"));
    EXPECT_TRUE(registry.KeyExists("eolvert"));
    // Names match in any case, and Command below Eolvert goes with it.
    EXPECT_TRUE(registry.DeleteKey("EOLVERT"));
    EXPECT_FALSE(registry.KeyExists("Eolvert"));
    EXPECT_FALSE(registry.DeleteKey("Eolvert"));
    // t, which had no line of its own, is written back as a key; the root's value and the sibling
    // open stay.
    EXPECT_EQ(Hive(), "REGEDIT4\n\n[HKEY_CURRENT_USER]\n\"keep\"=\"x\"\n\n"
                      "[HKEY_CURRENT_USER\\t]\n\n[HKEY_CURRENT_USER\\t\\shell]\n\n"
                      "[HKEY_CURRENT_USER\\t\\shell\\open]\n\n");
}

TEST_F(RegistryTest, EachRootHasItsOwnFile) {
    TRegistry registry(Folder());
    // ClassesRoot and LocalMachine each get their own file; CurrentUser, never touched, gets none.
    registry.SetRootKey(RegistryRoot::ClassesRoot);
    ASSERT_TRUE(registry.OpenKey("\\.txt", true));
    registry.SetRootKey(RegistryRoot::LocalMachine);
    EXPECT_FALSE(registry.ValueExists("")) << "selecting a root closes the open key";
    ASSERT_TRUE(registry.OpenKey("Software", true));
    EXPECT_EQ(ReadFile(HivePath("HKEY_CLASSES_ROOT")), "REGEDIT4\n\n[HKEY_CLASSES_ROOT\\.txt]\n\n");
    EXPECT_EQ(ReadFile(HivePath("HKEY_LOCAL_MACHINE")),
              "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software]\n\n");
    EXPECT_FALSE(std::filesystem::exists(HivePath("HKEY_CURRENT_USER")));
}

TEST_F(RegistryTest, AChangeKeepsEveryOtherValueAsItWas) {
    const std::string kept = "[HKEY_CURRENT_USER\\Types]\n"
                             "\"Word\"=dword:0a0b0c0d\n"
                             "\"Bytes\"=hex:00,01,fe,ff\n"
                             "\"Expand\"=hex(2):25,48,4f,4d,45,25,00\n"
                             "\"Multi\"=hex(7):61,00,62,00,00\n"
                             "\"Quad\"=hex(b):01,00,00,00,00,00,00,00\n"
                             "\"None\"=hex(0):\n"
                             "\"Break\"=hex(1):61,0d,0a,62,00\n"
                             "\"Text\"=\"say \\\"hi\\\" in C:\\\\dir\"\n";
    // The stored text is already in the written form, so the rewrite must repeat it and add New at
    // the key's end.
    StoreHive("REGEDIT4\n\n" + kept + "\n");
    TRegistry registry(Folder());
    ASSERT_TRUE(registry.OpenKey("Types", false));
    registry.WriteString("New", "n");
    EXPECT_EQ(Hive(), "REGEDIT4\n\n" + kept + "\"New\"=\"n\"\n\n");
}

TEST_F(RegistryTest, ADamagedFileIsReportedAndLeftByteForByte) {
    const std::string damaged = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\k]\r\n\"v\"=\"a\"\r\n"
                                "\"w\"=\"unclosed\r\n";
    StoreHive(damaged);
    const std::string message =
        "Damaged registry file " + HivePath() + ", line 5: a quoted text is not closed";
    // Every action that reads the hive reports the same message, whether or not it would change
    // the file.
    const std::function<void(TRegistry&)> actions[] = {
        [](TRegistry& r) { r.OpenKey("k", false); },  [](TRegistry& r) { r.OpenKey("new", true); },
        [](TRegistry& r) { r.OpenKeyReadOnly("k"); }, [](TRegistry& r) { r.KeyExists("k"); },
        [](TRegistry& r) { r.DeleteKey("k"); },
    };
    for (const auto& action : actions) {
        TRegistry registry(Folder());
        EXPECT_EQ(RegistryErrorOf([&] { action(registry); }), message);
    }
    EXPECT_EQ(Hive(), damaged);

    StoreHive("REGEDIT4\n[HKEY_CURRENT_USER\\k]\n");
    TRegistry opened(Folder());
    ASSERT_TRUE(opened.OpenKey("k", false));
    // The file is damaged after the key was opened: the write reads it again and reports it rather
    // than writing over it.
    StoreHive(damaged);
    EXPECT_EQ(RegistryErrorOf([&] { opened.WriteString("v", "x"); }), message);
    EXPECT_EQ(Hive(), damaged);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder()), {}), 2)
        << "only the hive and its lock file";
}

// What a file in the hive's place may hold that no export does: each is reported with the file's
// name, promptly, and the file is never written over.
TEST_F(RegistryTest, AFileThatIsNoHiveIsReportedAndKept) {
    std::string deepKey = "REGEDIT4\n[HKEY_CURRENT_USER";
    // MaxKeyDepth + 1 levels, one more than a file may hold.
    for (std::size_t level = 0; level <= MaxKeyDepth; ++level)
        deepKey += "\\k";
    deepKey += "]\n";
    // The enormous case is the header plus MaxHiveFileSize bytes of comment, which the message
    // reports as larger than 4 MiB.
    const struct {
        const char* name;
        std::string content; // none: a FIFO
        std::string message;
    } cases[] = {
        {"truncated mid-line", "REGEDIT4\n[HKEY_CURRENT_USER\\k]\n[HKEY_CURRENT_USER\\k\\",
         ", line 3: a [key] line does not end with \"]\""},
        {"binary",
         std::string("\x7f"
                     "ELF\x02\x01\x01\0\0\0\n\xff\xfe",
                     14),
         ", line 1: the file does not begin with \"REGEDIT4\""},
        {"binary after the header", std::string("REGEDIT4\n\0\x01\x02", 12),
         ", line 2: a value stands before the first [key] line"},
        {"a key too deep to work through", deepKey,
         ", line 2: a key lies more than 512 levels deep"},
        {"enormous", "REGEDIT4\n" + std::string(MaxHiveFileSize, ';'), ": larger than 4 MiB"},
        {"a FIFO", "", ": not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakeDirs(Folder());
        // Each case starts from nothing at the hive's path, since mkfifo fails where a file
        // already is.
        std::filesystem::remove(HivePath());
        const bool fifo = c.content.empty();
        if (fifo)
            ASSERT_EQ(mkfifo(HivePath().c_str(), 0600), 0);
        else
            WriteFile(HivePath(), c.content);
        TRegistry registry(Folder());

        const std::string error = RegistryErrorOf([&] { registry.OpenKey("k", true); });

        // A FIFO is not a file that can be read as a hive, so its message may begin with Cannot
        // read instead of Damaged.
        EXPECT_TRUE(error.starts_with("Damaged registry file " + HivePath()) ||
                    error.starts_with("Cannot read registry file " + HivePath()))
            << error;
        EXPECT_TRUE(error.ends_with(c.message)) << error;
        if (!fifo) {
            // A FIFO is not compared, since reading it would wait for a writer.
            EXPECT_TRUE(Hive() == c.content) << "the file was changed";
        }
    }
    std::filesystem::remove(HivePath());
    // A zero-byte file, unlike the cases above, is accepted.
    WriteFile(HivePath(), "");
    TRegistry registry(Folder());
    EXPECT_TRUE(registry.OpenKey("k", true)) << "an empty file is an empty hive";
}

TEST_F(RegistryTest, AKeyDeeperThanAFileHoldsIsNeverCreated) {
    // k plus MaxKeyDepth more levels is one level too deep.
    std::string deepKey = "k";
    for (std::size_t level = 1; level <= MaxKeyDepth; ++level)
        deepKey += "\\k";
    TRegistry registry(Folder());
    EXPECT_FALSE(registry.OpenKey(deepKey, true));
    EXPECT_FALSE(std::filesystem::exists(HivePath()));
    // Dropping the last \k, two bytes, leaves exactly MaxKeyDepth levels, which is created and
    // reads back.
    deepKey.resize(deepKey.size() - 2);
    EXPECT_TRUE(registry.OpenKey(deepKey, true));
    EXPECT_TRUE(registry.KeyExists("\\" + deepKey)) << "the deepest key reads back";
}

TEST_F(RegistryTest, AReadOnlyHiveOpensOnlyForReading) {
    StoreHive("REGEDIT4\n[HKEY_CURRENT_USER\\k]\n\"v\"=\"stored\"\n");
    // With no write bit for anyone, every writable open fails and so do KeyExists and DeleteKey;
    // only OpenKeyReadOnly succeeds.
    chmod(HivePath().c_str(), 0444);
    const std::string before = Hive();
    TRegistry registry(Folder());
    EXPECT_FALSE(registry.OpenKey("k", false));
    EXPECT_FALSE(registry.OpenKey("new", true));
    EXPECT_FALSE(registry.KeyExists("k"));
    EXPECT_FALSE(registry.DeleteKey("k"));
    ASSERT_TRUE(registry.OpenKeyReadOnly("k"));
    EXPECT_EQ(registry.ReadString("v"), "stored");
    EXPECT_EQ(RegistryErrorOf([&] { registry.WriteString("v", "x"); }), "Failed to set data for 'v'");
    EXPECT_EQ(Hive(), before);
}

TEST_F(RegistryTest, AUserWithoutWriteRightsOpensOnlyForReading) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to become another user";
    StoreHive("REGEDIT4\n[HKEY_CURRENT_USER\\k]\n\"v\"=\"stored\"\n");
    // The TempDir is opened to others so that the child, once it is nobody, can reach the hive and
    // read it but not write it.
    chmod(dir.Path().c_str(), 0755);
    chmod(HivePath().c_str(), 0644);
    const std::string before = Hive();
    // This folder lies under one that does not exist, and nobody may not create it.
    const std::string missingFolder = dir / "missing/registry";
    // Writable by all, yet its folder is not: the file cannot be replaced.
    const std::string lockedFolder = dir / "locked";
    MakeDirs(lockedFolder);
    WriteFile(lockedFolder + "/HKEY_CURRENT_USER.reg", "REGEDIT4\n[HKEY_CURRENT_USER\\k]\n");
    chmod((lockedFolder + "/HKEY_CURRENT_USER.reg").c_str(), 0666);
    chmod(lockedFolder.c_str(), 0755);
    // Each fault sets its own bit, so "0" means every check held: no writable open or deletion, a
    // working read-only open, a write that throws, no folder made where one is missing, and no
    // writable open where the file could not be replaced.
    const std::string faults = TextFromChild([&] {
        BecomeNobody();
        TRegistry registry(Folder());
        TRegistry elsewhere(missingFolder);
        TRegistry everyoneMayWrite(lockedFolder);
        int faults = 0;
        faults |= registry.OpenKey("k", false) ? 1 : 0;
        faults |= registry.KeyExists("k") ? 2 : 0;
        faults |= registry.DeleteKey("k") ? 4 : 0;
        faults |= registry.OpenKeyReadOnly("k") && registry.ReadString("v") == "stored" ? 0 : 8;
        faults |= RegistryErrorOf([&] { registry.WriteString("v", "x"); }).empty() ? 16 : 0;
        faults |= elsewhere.OpenKey("k", true) ? 32 : 0;
        faults |= everyoneMayWrite.OpenKey("k", false) ? 64 : 0;
        return std::to_string(faults);
    });
    EXPECT_EQ(faults, "0");
    EXPECT_EQ(Hive(), before);
    EXPECT_FALSE(std::filesystem::exists(missingFolder));
}

TEST_F(RegistryTest, AFailingWriteLeavesTheStoredFileAsItWas) {
    StoreHive("REGEDIT4\n[HKEY_CURRENT_USER\\k]\n\"v\"=\"stored\"\n");
    const std::string before = Hive();
    const std::string error = TextFromChild([&] {
        // Set in the child, so the test process keeps its limit; a new file 100 bytes larger than
        // the stored one cannot be written, so the write fails and the old file stays.
        LimitFileSize(before.size());
        TRegistry registry(Folder());
        if (!registry.OpenKey("k", false))
            return std::string("not opened");
        return RegistryErrorOf([&] { registry.WriteString("v", std::string(100, 'x')); });
    });
    EXPECT_EQ(error, "Failed to set data for 'v'");
    EXPECT_EQ(Hive(), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder()), {}), 2)
        << "only the hive and its lock file";
}

// A writer killed between making its new file and renaming it leaves that file; the next writer
// removes it, and only it.
TEST_F(RegistryTest, ANewFileThatAKilledWriterLeftIsRemovedByTheNextWrite) {
    StoreHive("REGEDIT4\n");
    // The leftover is named after this root's file with a leading dot and a six-character suffix;
    // the others differ in suffix, in the missing dot or in root, and must stay.
    const std::vector<std::string> leftovers = {".HKEY_CURRENT_USER.reg.a1B2c3"};
    const std::vector<std::string> others = {".HKEY_CURRENT_USER.reg.notes",
                                             "HKEY_CURRENT_USER.reg.x1y2z3",
                                             ".HKEY_CLASSES_ROOT.reg.a1B2c3"};
    for (const auto& names : {leftovers, others})
        for (const std::string& name : names)
            WriteFile(Folder() + "/" + name, "half a hive");
    TRegistry registry(Folder());
    ASSERT_TRUE(registry.OpenKey("k", true));
    for (const std::string& name : leftovers)
        EXPECT_FALSE(std::filesystem::exists(Folder() + "/" + name)) << name;
    for (const std::string& name : others)
        EXPECT_TRUE(std::filesystem::exists(Folder() + "/" + name)) << name;
}

TEST_F(RegistryTest, TwoProcessesWritingAtOnceLoseNoChange) {
    constexpr int Changes = 500;
    // Each change uses a new TRegistry, so each reads, changes and replaces the file; without the
    // lock one process's replace would drop the other's values.
    auto writer = [&](char prefix) {
        return [&, prefix]() -> std::string {
            for (int i = 0; i < Changes; ++i) {
                TRegistry registry(Folder());
                if (!registry.OpenKey("Software\\Shared", true))
                    return "not opened";
                registry.WriteString(prefix + std::to_string(i), std::to_string(i));
            }
            return "done";
        };
    };
    // The first writer runs in a forked child and the second in this process's TextFromChild, so
    // the two overlap.
    const pid_t first = fork();
    if (first == 0)
        _exit(TextFromChild(writer('a')) == "done" ? 0 : 1);
    const std::string second = TextFromChild(writer('b'));
    int firstStatus = 0;
    waitpid(first, &firstStatus, 0);
    ASSERT_EQ(second, "done");
    ASSERT_TRUE(WIFEXITED(firstStatus) && WEXITSTATUS(firstStatus) == 0);

    TRegistry registry(Folder());
    ASSERT_TRUE(registry.OpenKeyReadOnly("Software\\Shared"));
    // All 1000 values must be there.
    for (char prefix : {'a', 'b'})
        for (int i = 0; i < Changes; ++i)
            EXPECT_EQ(registry.ReadString(prefix + std::to_string(i)), std::to_string(i));
}

TEST_F(RegistryTest, AHiveKeptThroughALinkIsReplacedWhereItLies) {
    MakeDirs(Folder());
    WriteFile(dir / "kept.reg", "REGEDIT4\n");
    // The hive's path is a symlink to kept.reg.
    std::filesystem::create_symlink(dir / "kept.reg", HivePath());
    TRegistry registry(Folder());
    ASSERT_TRUE(registry.OpenKey("k", true));
    // The link stays, and the file it points at gets the change.
    EXPECT_TRUE(std::filesystem::is_symlink(HivePath()));
    EXPECT_EQ(ReadFile(dir / "kept.reg"), "REGEDIT4\n\n[HKEY_CURRENT_USER\\k]\n\n");
}

TEST_F(RegistryTest, ABatchWritesEachChangedRootOnceWhenItCommits) {
    StoreHive("REGEDIT4\n[HKEY_CURRENT_USER\\k]\n\"v\"=\"stored\"\n");
    const std::string before = Hive();
    const std::string expected = "REGEDIT4\n\n[HKEY_CURRENT_USER\\k]\n\"v\"=\"1\"\n\n"
                                 "[HKEY_CURRENT_USER\\k\\sub]\n\"w\"=\"2\"\n\n";
    {
        RegistryBatch batch;
        TRegistry registry(Folder());
        ASSERT_TRUE(registry.OpenKey("k", false));
        registry.WriteString("v", "1");
        ASSERT_TRUE(registry.OpenKey("\\k\\sub", true));
        registry.WriteString("w", "2");
        ASSERT_TRUE(registry.OpenKey("\\gone", true));
        // A key made and deleted within the batch leaves no trace.
        EXPECT_TRUE(registry.DeleteKey("\\gone"));
        {
            RegistryBatch inner;
            TRegistry other(Folder());
            ASSERT_TRUE(other.OpenKeyReadOnly("k\\sub"));
            EXPECT_EQ(other.ReadString("w"), "2") << "reads see the batch's changes";
            inner.Commit();
        }
        EXPECT_EQ(Hive(), before) << "an inner batch writes nothing";
        batch.Commit();
        EXPECT_EQ(Hive(), expected);
        // Only the root that changed is written; ClassesRoot gets no file.
        EXPECT_FALSE(std::filesystem::exists(HivePath("HKEY_CLASSES_ROOT")));
    }
    // Ending the batch after its Commit writes nothing more.
    EXPECT_EQ(Hive(), expected);
}

TEST_F(RegistryTest, ABatchEndedByAnErrorKeepsWhatWasDoneBeforeIt) {
    StoreHive("REGEDIT4\n[HKEY_CURRENT_USER\\k]\n\"bad\"=dword:00000001\n");
    std::string error;
    try {
        RegistryBatch batch;
        // The batch is never committed: ReadString throws on the dword, and leaving the scope
        // through the exception still stores the change made before.
        TRegistry registry(Folder());
        ASSERT_TRUE(registry.OpenKey("k", false));
        registry.WriteString("v", "written");
        registry.ReadString("bad");
    } catch (const ERegistryException& e) {
        error = e.what();
    }
    EXPECT_EQ(error, "Invalid data type for 'bad'");
    TRegistry registry(Folder());
    ASSERT_TRUE(registry.OpenKeyReadOnly("k"));
    EXPECT_EQ(registry.ReadString("v"), "written");
}

// Another process that changes a root the batch holds waits for the batch to let it go, so neither
// change is lost.
TEST_F(RegistryTest, AnotherWriterWaitsForTheBatchAndLosesNothing) {
    StoreHive("REGEDIT4\n");
    // The pipe tells the child when the batch holds the lock.
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    // Made before the batch takes the lock, so that the other writer holds no share of it.
    const pid_t other = fork();
    if (other == 0) {
        close(go[1]);
        char signal;
        // A failed read means the write end closed without a signal, and the child then exits with
        // 1.
        const bool told = read(go[0], &signal, 1) == 1;
        TRegistry theirs(Folder());
        _exit(told && theirs.OpenKey("theirs", true) ? 0 : 1);
    }
    close(go[0]);
    {
        RegistryBatch batch;
        TRegistry registry(Folder());
        ASSERT_TRUE(registry.OpenKey("mine", true));
        ASSERT_EQ(write(go[1], "x", 1), 1);
        // 200 ms for the child to try; its change must not be in the file yet.
        usleep(200'000);
        EXPECT_EQ(Hive(), "REGEDIT4\n") << "the other writer waits for the lock";
        batch.Commit();
    }
    close(go[1]);
    int status = 0;
    ASSERT_EQ(waitpid(other, &status, 0), other);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Both keys are in the file: the child's change came after the batch let go.
    EXPECT_EQ(Hive(), "REGEDIT4\n\n[HKEY_CURRENT_USER\\mine]\n\n[HKEY_CURRENT_USER\\theirs]\n\n");
}

// Batches that change the same roots in opposite orders must not each hold one root and wait for
// the other's: the second waits for the first as a whole.
TEST_F(RegistryTest, BatchesChangingRootsInOppositeOrdersBothFinish) {
    int started[2];
    ASSERT_EQ(pipe(started), 0);
    // Each child runs a batch over two roots, the first changing CurrentUser then ClassesRoot, the
    // second the other way. The first tells the second once it has changed its first root and then
    // waits 300 ms, so without an order between batches each would hold one root and wait for the
    // other.
    const auto batchProcess = [&](RegistryRoot first, RegistryRoot second, const char* key,
                                  bool tellsItStarted) {
        const pid_t child = fork();
        // The parent gets the child's id and goes on to start the other.
        if (child != 0)
            return child;
        // A deadlock ends here instead of hanging the test.
        alarm(10);
        char signal;
        // The second batch starts only after the first has changed its first root.
        if (!tellsItStarted && read(started[0], &signal, 1) != 1)
            _exit(2);
        RegistryBatch batch;
        TRegistry registry(Folder());
        registry.SetRootKey(first);
        const bool firstChanged = registry.OpenKey(key, true);
        if (tellsItStarted) {
            if (write(started[1], "x", 1) != 1)
                _exit(2);
            // Time for the other batch to take whatever it can before this one goes on.
            usleep(300'000);
        }
        registry.SetRootKey(second);
        const bool secondChanged = registry.OpenKey(key, true);
        batch.Commit();
        _exit(firstChanged && secondChanged ? 0 : 1);
    };
    const pid_t children[] = {
        batchProcess(RegistryRoot::CurrentUser, RegistryRoot::ClassesRoot, "a", true),
        batchProcess(RegistryRoot::ClassesRoot, RegistryRoot::CurrentUser, "b", false),
    };
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << (WIFSIGNALED(status) ? "the batches waited on each other" : "a change failed");
    }
    // Both roots hold both keys, a then b.
    for (const char* root : {"HKEY_CURRENT_USER", "HKEY_CLASSES_ROOT"})
        EXPECT_EQ(ReadFile(HivePath(root)), "REGEDIT4\n\n[" + std::string(root) + "\\a]\n\n[" +
                                                std::string(root) + "\\b]\n\n");
}

TEST_F(RegistryTest, ABatchThatCannotWriteSaysWhichFile) {
    StoreHive("REGEDIT4\n[HKEY_CURRENT_USER\\k]\n\"v\"=\"stored\"\n");
    const std::string before = Hive();
    const std::string error = TextFromChild([&] {
        // As with the single write above, the size limit stops the new file; the batch reports it
        // at Commit, naming the hive.
        LimitFileSize(before.size());
        RegistryBatch batch;
        TRegistry registry(Folder());
        if (!registry.OpenKey("k", false))
            return std::string("not opened");
        registry.WriteString("v", std::string(100, 'x'));
        return RegistryErrorOf([&] { batch.Commit(); });
    });
    EXPECT_EQ(error, "Cannot write registry file " + HivePath());
    EXPECT_EQ(Hive(), before);
}

TEST(DefaultRegistryFolder, FollowsXdgConfigHomeElseHome) {
    ScopedEnv home("HOME", "/home/someone");
    // An absolute XDG_CONFIG_HOME is used as given; a relative or empty one is ignored and
    // HOME/.config takes its place.
    const struct {
        const char* configHome;
        const char* folder;
    } cases[] = {
        {"/cfg", "/cfg/eolvert/registry"},
        {"relative", "/home/someone/.config/eolvert/registry"},
        {"", "/home/someone/.config/eolvert/registry"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.configHome);
        ScopedEnv configHome("XDG_CONFIG_HOME", c.configHome);
        EXPECT_EQ(DefaultRegistryFolder(), c.folder);
    }
}

} // namespace
