// The index of project.dat: its flat table, the case-blind name hash, the index kept current on this
// process's own writes, other processes' changes, and that a command reads the file once.
#include "StoreFixture.h"

#include "PositionTable.h"
#include "ProjectIndex.h"
#include "platform/Encoding.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Every position under `key`, in ascending order.
std::vector<int> PositionsOf(const store::PositionTable& table, uint32_t key) {
    std::vector<int> positions;
    // The callback returns false for every position so that all of them are collected. They are
    // sorted so the result compares equal to the model's, whatever order the table yields.
    table.find(key, [&](int position) {
        positions.push_back(position);
        return false;
    });
    std::sort(positions.begin(), positions.end());
    return positions;
}

TEST(PositionTable, AgreesWithAMultimapThroughInsertsAndRemovals) {
    // Few keys, each under many positions, and a growing table: long probe runs, wrap-around and
    // shifting back on removal.
    store::PositionTable table;
    std::multimap<uint32_t, int> model;
    std::mt19937_64 random(42);
    for (int step = 1; step < 20000; ++step) {
        // Keys are one of 97 multiples of 0x10000, so many positions share a key. About two steps
        // in three insert; the others remove a random existing pair, and never from an empty
        // model.
        uint32_t key = static_cast<uint32_t>(random() % 97) * 0x10000u;
        if (random() % 3 != 0 || model.empty()) {
            table.insert(key, step);
            model.emplace(key, step);
        } else {
            auto victim = std::next(model.begin(), static_cast<long>(random() % model.size()));
            table.erase(victim->first, victim->second);
            model.erase(victim);
        }
        // Every 997 steps, all 97 keys are checked against the multimap's positions, sorted the
        // same way.
        if (step % 997 == 0) {
            for (uint32_t k = 0; k < 97; ++k) {
                std::vector<int> expected;
                auto [first, last] = model.equal_range(k * 0x10000u);
                for (auto it = first; it != last; ++it)
                    expected.push_back(it->second);
                std::sort(expected.begin(), expected.end());
                ASSERT_EQ(PositionsOf(table, k * 0x10000u), expected) << "key " << k << " step " << step;
            }
        }
    }
    table.erase(12345, 1); // absent: nothing happens
    EXPECT_FALSE(table.contains(12345));
}

TEST(NameHash, IgnoresCaseInEveryByteOfTheName) {
    // Every byte value from 1 to 255 is placed at offsets 0, 7, 8, 47 and 49 and compared with its
    // CP1252 upper-case form. The offsets lie on both sides of 8-byte boundaries.
    for (size_t at : {size_t{0}, size_t{7}, size_t{8}, size_t{47}, size_t{49}}) {
        for (int c = 1; c < 256; ++c) {
            std::string name(at + 1, 'x');
            name[at] = static_cast<char>(c);
            std::string upper = name;
            for (char& u : upper)
                u = static_cast<char>(platform::UpperCp1252(static_cast<unsigned char>(u)));
            ASSERT_EQ(store::NameHash(name), store::NameHash(upper)) << "byte " << c << " at " << at;
        }
    }
    // The padded upper-case form hashes like the plain name, so the padding is left out of the
    // hash. An added word or a changed digit must change the hash.
    EXPECT_EQ(store::NameHash("Bridge"), store::NameHash(PadProjectName("BRIDGE")));
    EXPECT_NE(store::NameHash("Project 0000001"), store::NameHash("Project 0000002"));
    EXPECT_NE(store::NameHash("Bridge"), store::NameHash("Bridge x"));
}

// A minimal record with a padded name, host HOSTA, the given number, and four member bytes, which
// is one container.
PRJ Record(const std::string& name, uint32_t number) {
    PRJ record;
    record.name = PadProjectName(name);
    record.host = "HOSTA";
    record.number = number;
    record.members.assign(4, 0);
    return record;
}

// What an index answers about the names and numbers of `probe`.
struct Answers {
    // Each vector holds one entry per probe record. The defaulted == compares them together with
    // the append position and the highest number.
    std::vector<int> byName, byNumber;
    std::vector<bool> used;
    int append = 0;
    uint32_t highest = 0;
    bool operator==(const Answers&) const = default;
};

Answers Ask(store::ProjectIndex& index, store::AdminFile& file, const std::vector<PRJ>& probe) {
    Answers answers;
    for (const PRJ& record : probe) {
        answers.byName.push_back(index.findName(file, record.name));
        answers.byNumber.push_back(index.findNumber(file, record.number));
        answers.used.push_back(index.numberUsed(record.number));
    }
    answers.append = index.appendPosition();
    answers.highest = index.highestNumber();
    return answers;
}

TEST_F(StoreTest, AnIndexKeptOnOwnWritesAnswersAsAFreshReadingDoes) {
    // "Alpha" and "ALPHA two" share a word, and "beta" is written twice, first at position 2 and
    // later at 3. The writes therefore free slots, reuse them and need case-blind look-ups.
    std::vector<PRJ> probe = {Record("Alpha", 1),     Record("beta", 2),  Record("Gamma", 3),
                              Record("ALPHA two", 4), Record("Delta", 5), Record("Epsilon", 6)};
    // (position, record or a free slot) written in this order
    std::vector<std::pair<int, std::optional<PRJ>>> writes = {
        {1, probe[0]}, {2, probe[1]}, {3, probe[2]},     {2, std::nullopt}, {1, probe[3]},
        {2, probe[4]}, {4, probe[5]}, {3, std::nullopt}, {1, std::nullopt}, {3, probe[1]}};
    for (bool askBetween : {false, true}) { // walking the entries, and the hash tables kept up
        SCOPED_TRACE(askBetween ? "hash tables" : "entries");
        // Before each pass, project.dat is cut back to its header line alone, so both passes start
        // from an empty file.
        std::ofstream(projectDat(), std::ios::trunc) << "04n0000000\n";
        auto file = store::AdminFile::open(store::AdministrationFile(kSlotAdministration));
        ASSERT_TRUE(file);
        auto kept = store::BuildIndex(*file);
        ASSERT_TRUE(kept);
        // Each write goes to the file and is reported to the kept index. A fresh index built from
        // the file after every write is the reference, and with askBetween false they are compared
        // only after the last write.
        for (auto& [position, record] : writes) {
            ASSERT_TRUE(file->writeSlot(position, record));
            kept->recordWritten(position, record);
            auto fresh = store::BuildIndex(*file);
            ASSERT_TRUE(fresh);
            if (askBetween) {
                ASSERT_EQ(Ask(*kept, *file, probe), Ask(*fresh, *file, probe)) << "after writing " << position;
            }
        }
        auto fresh = store::BuildIndex(*file);
        EXPECT_EQ(Ask(*kept, *file, probe), Ask(*fresh, *file, probe));
        // At the end, position 1 is free and position 3 holds "beta", so "alpha TWO" gives 0 and
        // "BETA" gives 3.
        EXPECT_EQ(kept->findName(*file, "alpha TWO"), 0); // freed at the end
        EXPECT_EQ(kept->findName(*file, "BETA"), 3);
    }
}

// Erasing Gone leaves a free slot. The failed look-up of Fresh (-3) makes this process read the
// file before a forked child creates Fresh. The parent must then find Fresh in any case, refuse a
// second create with -4 and find it by number as well.
TEST_F(StoreTest, AnotherProcessFillingAFreeSlotIsSeenAtOnce) {
    create("Gone");
    create("Keep");
    uint32_t removed = 0;
    ASSERT_EQ(ltbprmC(kSlotAdministration, "Gone", removed), 0);
    PRJ record;
    ASSERT_EQ(get_project_info("Fresh", record), -3); // this process has the file's lines now
    pid_t child = ::fork();
    // The child drops its inherited list with UnCachPrjList and reports success only through its
    // exit code. _exit skips the atexit handlers and static destructors it inherited from the test
    // process.
    if (child == 0) {
        UnCachPrjList();
        uint32_t number = 0;
        std::string directory;
        ::_exit(ltbpcrC(kSlotAdministration, "Fresh", "HOSTB", {}, false, number, directory) == 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Written into the free slot: the file kept its size.
    ASSERT_EQ(get_project_info("fresh", record), 0);
    EXPECT_EQ(TrimProjectName(record.name), "Fresh");
    uint32_t number = 0;
    std::string directory;
    EXPECT_EQ(ltbpcrC(kSlotAdministration, "FRESH", "HOSTA", {}, false, number, directory), -4);
    EXPECT_EQ(get_PrjInfo_by_number(record.number, record), 0);
}

// Bytes this process has read from files so far.
uint64_t BytesRead() {
    // rchar counts the bytes passed through this process's read calls, including those served from
    // cache. A return of 0 means the field could not be read, which the test takes as no
    // accounting.
    std::ifstream io("/proc/self/io");
    std::string field;
    uint64_t value = 0;
    while (io >> field >> value)
        if (field == "rchar:")
            return value;
    return 0;
}

TEST_F(StoreTest, CreatingAndErasingReadTheAdministrationOnce) {
    if (BytesRead() == 0)
        GTEST_SKIP() << "no I/O accounting";
    constexpr uint32_t kProjects = 20000;
    uint64_t before = BytesRead();
    int handle = open_prj_info(kSlotAdministration, kPrjOpenReadWrite);
    // The 20000 appends run under one lock on the null record, and the bytes read for them must
    // stay below the file's final size.
    ASSERT_EQ(lock_null_record(handle, kPrjLock), 0); // a run of appends under one lock
    for (uint32_t n = 1; n <= kProjects; ++n)
        ASSERT_GT(write_prj_info(handle, Record("Project " + std::to_string(n), n)), 0);
    lock_null_record(handle, kPrjUnlock);
    close_prj_info(handle);
    const uint64_t fileSize = std::filesystem::file_size(projectDat());
    EXPECT_LT(BytesRead() - before, fileSize) << "the run of appends";

    // Each as a command runs: a new process that knows nothing of the file yet.
    struct Step {
        const char* what;
        std::function<void()> run;
    };
    std::vector<Step> steps = {
        {"create",
         [] {
             uint32_t number = 0;
             std::string directory;
             EXPECT_EQ(ltbpcrC(kSlotAdministration, "New one", "HOSTA", {}, false, number, directory), 0);
         }},
        {"look-up, directory and erase",
         [] {
             PRJ record;
             std::string directory;
             uint32_t removed = 0;
             EXPECT_EQ(get_project_info("New one", record), 0);
             EXPECT_EQ(ltpdirC(kSlotAdministration, "New one", directory), 0);
             EXPECT_EQ(ltbprmC(kSlotAdministration, "New one", removed), 0);
         }},
        {"info of the last project", [] {
             PRJ record;
             EXPECT_EQ(get_project_info("Project 20000", record), 0);
             EXPECT_EQ(get_PrjInfo_by_number(kProjects, record), 0);
         }}};
    for (const Step& step : steps) {
        // Each step first drops the cached list, as a new process would start. It may read at most
        // one and a half times the file's size, which allows a single reading of the file but not
        // one per call.
        UnCachPrjList();
        before = BytesRead();
        step.run();
        EXPECT_LT(BytesRead() - before, fileSize * 3 / 2) << step.what;
    }
}

} // namespace
