// The compound index file: the B+tree against a model, bulk build, reopening,
// two handles on one file, damaged and foreign files.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <random>
#include <set>
#include <string>

#include "engine/index.h"

using namespace engine;

namespace {

using Model = std::set<std::pair<std::string, uint32_t>>;

OrderMeta textOrder(const QString& name, int len, bool desc = false, const QString& cond = {}) {
    OrderMeta m;
    m.def.name = name;
    m.def.key = "CLI_Nome";
    m.def.condition = cond;
    m.def.descending = desc;
    m.type = KeyType::Text;
    m.keyLength = len;
    return m;
}

// Long keys (few entries per page, so a few thousand entries make a deep
// tree) whose first two bytes vary, so many keys repeat.
QByteArray randomKey(std::mt19937& rng, int len) {
    QByteArray k(len, ' ');
    k[0] = char('A' + rng() % 6);
    k[1] = char('a' + rng() % 8);
    if (rng() % 4 == 0) k[2] = char('0' + rng() % 10);
    return k;
}

std::string str(const QByteArray& b) { return std::string(b.constData(), size_t(b.size())); }

// Ranks, bounds and lookups of order n against the model.
void expectMatches(const IndexFile& f, int n, const Model& model, std::mt19937& rng, int len) {
    ASSERT_EQ(f.count(n), model.size());
    std::vector<std::pair<std::string, uint32_t>> flat(model.begin(), model.end());
    for (size_t r = 0; r < flat.size(); ++r) {
        IndexEntry e = f.at(n, uint32_t(r));
        ASSERT_EQ(str(e.first), flat[r].first) << "rank " << r;
        ASSERT_EQ(e.second, flat[r].second) << "rank " << r;
    }
    for (int i = 0; i < 60 && !flat.empty(); ++i) {
        const auto& pick = flat[rng() % flat.size()];
        ASSERT_EQ(f.rankOf(n, QByteArray::fromStdString(pick.first), pick.second),
                  int64_t(std::distance(model.begin(), model.find(pick))));
    }
    EXPECT_EQ(f.rankOf(n, QByteArray(len, 'z'), 1), -1);
    // Bounds on prefixes of 0 to 3 bytes, present or not.
    for (int i = 0; i < 60; ++i) {
        QByteArray key = randomKey(rng, len).left(int(rng() % 4));
        std::string k = str(key);
        auto pre = [&](const std::string& s) { return s.compare(0, k.size(), k); };
        uint32_t lower = 0, upper = 0;
        for (const auto& e : flat) {
            if (pre(e.first) < 0) ++lower;
            if (pre(e.first) <= 0) ++upper;
        }
        ASSERT_EQ(f.lowerBound(n, key), lower) << "prefix " << k;
        ASSERT_EQ(f.upperBound(n, key), upper) << "prefix " << k;
    }
}

class IndexTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath("CLI00.CDX"); }
    std::unique_ptr<IndexFile> make(const QList<OrderMeta>& orders) {
        return IndexFile::create(path(), "CLI00.DBF", orders);
    }
};

TEST_F(IndexTest, RandomInsertsAndRemovesFollowTheModel) {
    const int len = 180;
    auto f = make({textOrder("CLI001", len), textOrder("CLI002", 4)});
    std::mt19937 rng(7);
    Model model;
    std::vector<std::pair<QByteArray, uint32_t>> live;
    uint32_t recno = 0;
    for (int round = 0; round < 6; ++round) {
        // Odd rounds write each change out on its own (few bytes per page).
        const bool batch = round % 2 == 0;
        if (batch) f->beginWrite();
        for (int i = 0; i < 1500; ++i) {
            if (live.empty() || rng() % 3 != 0) {
                QByteArray k = randomKey(rng, len);
                f->insert(1, k, ++recno);
                model.insert({str(k), recno});
                live.push_back({k, recno});
            } else {
                size_t at = rng() % live.size();
                EXPECT_TRUE(f->remove(1, live[at].first, live[at].second));
                model.erase({str(live[at].first), live[at].second});
                live[at] = live.back();
                live.pop_back();
            }
        }
        // Removing what is not there changes nothing.
        EXPECT_FALSE(f->remove(1, QByteArray(len, 'z'), 1));
        if (batch) f->endWrite();
        // Re-inserting an entry that is there changes nothing either.
        if (!live.empty()) f->insert(1, live[0].first, live[0].second);
        SCOPED_TRACE(round);
        expectMatches(*f, 1, model, rng, len);
        EXPECT_EQ(f->count(2), 0u);
        ASSERT_TRUE(f->verify());
        // What reached the disk is the same tree (a fresh handle reads it all).
        auto g = IndexFile::open(path(), "CLI00.DBF");
        EXPECT_FALSE(g->needsRebuild());
        expectMatches(*g, 1, model, rng, len);
        ASSERT_TRUE(g->verify());
    }
    // Thin it out to a tenth (sparse leaves merge), then empty it entry by
    // entry (pages go back to the free list).
    const size_t keep = live.size() / 10;
    while (live.size() > keep) {
        size_t at = rng() % live.size();
        ASSERT_TRUE(f->remove(1, live[at].first, live[at].second));
        model.erase({str(live[at].first), live[at].second});
        live[at] = live.back();
        live.pop_back();
    }
    expectMatches(*f, 1, model, rng, len);
    ASSERT_TRUE(f->verify());
    expectMatches(*IndexFile::open(path(), "CLI00.DBF"), 1, model, rng, len);
    for (const auto& e : live) ASSERT_TRUE(f->remove(1, e.first, e.second));
    EXPECT_EQ(f->count(1), 0u);
    EXPECT_EQ(f->lowerBound(1, "A"), 0u);
    EXPECT_TRUE(f->verify());
}

TEST_F(IndexTest, EqualKeysFollowRecordOrder) {
    auto f = make({textOrder("CLI001", 6)});
    for (uint32_t r : {5u, 2u, 9u, 1u}) f->insert(1, "SILVA ", r);
    f->insert(1, "ABREU ", 7);
    EXPECT_EQ(f->at(1, 0), IndexEntry("ABREU ", 7));
    std::vector<uint32_t> rec;
    for (uint32_t i = f->lowerBound(1, "SILVA"); i < f->upperBound(1, "SILVA"); ++i)
        rec.push_back(f->at(1, i).second);
    EXPECT_EQ(rec, (std::vector<uint32_t>{1, 2, 5, 9}));
    EXPECT_EQ(f->lowerBound(1, "T"), 5u);  // past the end
    EXPECT_EQ(f->lowerBound(1, ""), 0u);
    EXPECT_EQ(f->upperBound(1, ""), 5u);  // an empty prefix matches every key
}

TEST_F(IndexTest, BulkBuildEqualsIncrementalAndSurvivesReopen) {
    const int len = 120;
    std::mt19937 rng(11);
    std::vector<IndexEntry> entries;
    Model model;
    for (uint32_t r = 1; r <= 6000; ++r) {
        QByteArray k = randomKey(rng, len);
        entries.push_back({k, r});
        model.insert({str(k), r});
    }
    entries.push_back(entries[10]);  // a repeated entry is kept once
    std::vector<IndexEntry> copy = entries;
    {
        auto f = make({textOrder("CLI001", len), textOrder("CLI002", len, true, "CLI_AI='A'")});
        f->beginWrite();
        f->build(1, copy);
        for (const auto& e : entries) f->insert(2, e.first, e.second);
        f->setTableRows(6000);
        f->endWrite();
        ASSERT_TRUE(f->verify());
        expectMatches(*f, 1, model, rng, len);
        expectMatches(*f, 2, model, rng, len);
        // Building again over a full order reuses its pages.
        f->build(1, copy);
        expectMatches(*f, 1, model, rng, len);
        ASSERT_TRUE(f->verify());
    }
    auto g = IndexFile::open(path(), "cli00.dbf");
    EXPECT_FALSE(g->needsRebuild());
    EXPECT_EQ(g->tableRows(), 6000u);
    ASSERT_EQ(g->orderCount(), 2);
    EXPECT_EQ(g->order(2).def.name, "CLI002");
    EXPECT_EQ(g->order(2).def.condition, "CLI_AI='A'");
    EXPECT_TRUE(g->order(2).def.descending);
    EXPECT_EQ(g->order(2).keyLength, len);
    EXPECT_EQ(g->order(1).type, KeyType::Text);
    g->beginRead();
    expectMatches(*g, 1, model, rng, len);
    expectMatches(*g, 2, model, rng, len);
    EXPECT_TRUE(g->verify());

    // Zap empties every order and the file shrinks back.
    g->clear();
    EXPECT_EQ(g->count(1), 0u);
    EXPECT_EQ(g->count(2), 0u);
    EXPECT_LE(QFile(path()).size(), 8192);
    g->insert(2, "X", 3);
    EXPECT_EQ(g->at(2, 0).second, 3u);
}

TEST_F(IndexTest, AppendsInKeyOrderFillPages) {
    // Keys arriving in order (codes drawn as last + 1) leave full pages behind.
    auto f = make({textOrder("CLI001", 60)});
    f->setExclusive(true);
    for (uint32_t r = 1; r <= 5000; ++r) {
        f->beginWrite();
        f->insert(1, QByteArray::number(r).rightJustified(60, '0'), r);
        f->endWrite();
    }
    f->flush();
    EXPECT_TRUE(f->verify());
    // 5000 entries of 64 bytes: 40 full leaves of 127 and a few internal pages.
    EXPECT_LE(QFile(path()).size(), 8192 * 45);
    f.reset();
    auto g = IndexFile::open(path(), "CLI00.DBF");
    EXPECT_FALSE(g->needsRebuild());
    EXPECT_EQ(g->count(1), 5000u);
    EXPECT_EQ(g->at(1, 4999).second, 5000u);
}

TEST_F(IndexTest, AnotherHandleSeesChangesAtItsNextRead) {
    auto a = make({textOrder("CLI001", 8)});
    a->insert(1, "BBBB", 1);
    auto b = IndexFile::open(path(), "CLI00.DBF");
    b->beginRead();
    EXPECT_EQ(b->count(1), 1u);
    EXPECT_EQ(b->at(1, 0).second, 1u);
    uint64_t gen = b->generation();

    a->beginWrite();
    a->insert(1, "AAAA", 2);
    a->remove(1, "BBBB", 1);
    a->insert(1, "CCCC", 3);
    a->endWrite();

    b->beginRead();
    EXPECT_NE(b->generation(), gen);
    ASSERT_EQ(b->count(1), 2u);
    EXPECT_EQ(b->at(1, 0), IndexEntry("AAAA    ", 2));
    EXPECT_EQ(b->at(1, 1), IndexEntry("CCCC    ", 3));
    // and the other way round
    b->insert(1, "DDDD", 4);
    a->beginRead();
    EXPECT_EQ(a->count(1), 3u);
    EXPECT_EQ(a->at(1, 2).second, 4u);
}

// A reader in one process while another process writes: every read sees one
// whole version of the tree, never a mix.
TEST_F(IndexTest, ReaderNeverSeesHalfAWrite) {
    const int len = 150;  // few entries per page: every write touches several pages
    {
        auto f = make({textOrder("CLI001", len)});
        std::vector<IndexEntry> e;
        for (uint32_t r = 1; r <= 2000; ++r) e.push_back({QByteArray::number(r * 7919 % 10007), r});
        f->build(1, e);
    }
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        int rc = 0;
        try {
            auto w = IndexFile::open(path(), "CLI00.DBF");
            std::mt19937 rng(5);
            uint32_t next = 100000;
            for (int i = 0; i < 1500; ++i) {
                w->beginWrite();
                // Pairs in and out keep the count even.
                for (int k = 0; k < 10; ++k) {
                    w->insert(1, QByteArray::number(rng() % 10007), ++next);
                    w->insert(1, QByteArray::number(rng() % 10007), ++next);
                }
                w->endWrite();
            }
        } catch (...) {
            rc = 1;
        }
        _exit(rc);
    }
    auto r = IndexFile::open(path(), "CLI00.DBF");
    int reads = 0, bad = 0;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0 || reads < 5) {
        r->beginRead();
        ++reads;
        try {
            if (!r->verify() || r->count(1) % 2 != 0) ++bad;
            uint32_t c = r->count(1);
            if (c > 0 && r->at(1, c - 1).first.isEmpty()) ++bad;
        } catch (const Error& e) {
            ADD_FAILURE() << e.what();
            ++bad;
        }
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(bad, 0) << "of " << reads << " reads";
    r->beginRead();
    EXPECT_EQ(r->count(1), 2000u + 1500 * 20);
    EXPECT_FALSE(r->needsRebuild());
}

TEST_F(IndexTest, WriterKilledMidwayAsksForRebuild) {
    auto f = make({textOrder("CLI001", 8)});
    f->insert(1, "AAAA", 1);
    f.reset();
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        auto g = IndexFile::open(path(), "CLI00.DBF");
        g->beginWrite();
        g->insert(1, "BBBB", 2);
        _exit(0);  // no endWrite: the process dies holding the change
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    auto h = IndexFile::open(path(), "CLI00.DBF");
    EXPECT_TRUE(h->needsRebuild());
    // Emptied and written afresh, it is sound again.
    h->beginWrite();
    h->clear();
    h->insert(1, "AAAA", 1);
    h->endWrite();
    EXPECT_FALSE(h->needsRebuild());
    // A handle closed inside a change leaves the mark too.
    h->beginWrite();
    h->insert(1, "CCCC", 3);
    h.reset();
    EXPECT_TRUE(IndexFile::open(path(), "CLI00.DBF")->needsRebuild());
}

TEST_F(IndexTest, ForeignBadAndTruncatedFilesAreRefused) {
    {
        auto f = make({textOrder("CLI001", 100)});
        std::vector<IndexEntry> e;
        for (uint32_t r = 1; r <= 500; ++r) e.push_back({QByteArray::number(r), r});
        f->build(1, e);
    }
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray good = file.readAll();
    file.close();
    auto writeFile = [&](const QByteArray& bytes) {
        QFile w(path());
        ASSERT_TRUE(w.open(QIODevice::WriteOnly | QIODevice::Truncate));
        w.write(bytes);
    };
    auto expectDamaged = [&](const char* what, const QByteArray& bytes, const QString& tag,
                             const char* mention) {
        SCOPED_TRACE(what);
        writeFile(bytes);
        try {
            IndexFile::open(path(), tag);
            ADD_FAILURE() << "opened";
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), Error::Kind::Damaged);
            EXPECT_TRUE(e.detail().contains("CLI00.CDX")) << e.detail().toStdString();
            EXPECT_TRUE(e.detail().contains(mention)) << e.detail().toStdString();
        }
    };
    expectDamaged("another table's index", good, "FOR00.DBF", "another table");
    QByteArray bad = good;
    bad[0] = 'X';
    expectDamaged("bad magic", bad, "CLI00.DBF", "offset 0");
    // Cut short below a sound header: rebuilt by its table, not refused.
    writeFile(good.left(good.size() - 100));
    EXPECT_TRUE(IndexFile::open(path(), "CLI00.DBF")->needsRebuild());
    expectDamaged("header only", good.left(20), "CLI00.DBF", "short");
    bad = good;
    bad[60] = char(bad[60] ^ 0x40);  // inside the checksummed directory
    expectDamaged("header bytes changed", bad, "CLI00.DBF", "checksum");
    // A leaf spoiled below a sound root: the walk at open finds it and the
    // file asks for a rebuild; reading it is an error, not a crash.
    bad = good;
    for (int i = 0; i < 16; ++i) bad[8192 + i] = char(0xFF);
    writeFile(bad);
    auto f = IndexFile::open(path(), "CLI00.DBF");
    EXPECT_TRUE(f->needsRebuild());
    EXPECT_THROW(for (uint32_t r = 0; r < f->count(1); ++r) f->at(1, r), Error);
    EXPECT_TRUE(f->needsRebuild());
    EXPECT_FALSE(f->verify());
    f.reset();
    // Entries out of order inside a leaf: readable, but not to be trusted.
    bad = good;
    for (int i = 0; i < 4; ++i) bad[8192 + 16 + i] = 'z';
    writeFile(bad);
    EXPECT_TRUE(IndexFile::open(path(), "CLI00.DBF")->needsRebuild());
    try {
        IndexFile::open(dir.filePath("NADA.CDX"), "NADA.DBF");
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), Error::Kind::NotFound);
    }
}

// Random damage: every outcome is an error or a usable file, never a crash
// or a hang.
TEST_F(IndexTest, RandomDamageNeverCrashes) {
    {
        auto f = make({textOrder("CLI001", 40), textOrder("CLI002", 8)});
        std::mt19937 rng(3);
        std::vector<IndexEntry> a, b;
        for (uint32_t r = 1; r <= 3000; ++r) {
            a.push_back({randomKey(rng, 40), r});
            b.push_back({randomKey(rng, 8), r});
        }
        f->build(1, a);
        f->build(2, b);
    }
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray good = file.readAll();
    file.close();
    std::mt19937 rng(99);
    int opened = 0, refused = 0;
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes = good;
        int hits = 1 + int(rng() % 8);
        for (int i = 0; i < hits; ++i) {
            // Half the hits go to the first pages, where the header and roots live.
            size_t at = (rng() % 2) ? rng() % 16384 : rng() % size_t(bytes.size());
            bytes[qsizetype(at)] = char(rng());
        }
        if (rng() % 10 == 0) bytes.truncate(qsizetype(rng() % size_t(bytes.size())));
        {
            QFile w(path());
            ASSERT_TRUE(w.open(QIODevice::WriteOnly | QIODevice::Truncate));
            w.write(bytes);
        }
        try {
            auto f = IndexFile::open(path(), "CLI00.DBF");
            ++opened;
            for (int n = 1; n <= 2; ++n) {
                try {
                    uint32_t c = f->count(n);
                    for (uint32_t r = 0; r < c; r += 97) f->at(n, r);
                    f->lowerBound(n, "C");
                    f->upperBound(n, "Db");
                    f->rankOf(n, QByteArray(8, 'A'), 5);
                    f->insert(n, "Zz", 99999);
                    f->remove(n, "Zz", 99999);
                    f->verify();
                } catch (const Error&) {
                }
            }
        } catch (const Error& e) {
            ++refused;
            EXPECT_TRUE(e.kind() == Error::Kind::Damaged || e.kind() == Error::Kind::Io) << e.what();
        }
    }
    EXPECT_GT(refused, 0);
    EXPECT_GT(opened, 0);
}

TEST_F(IndexTest, KeysLongerThanThePageAllowsAreRefused) {
    try {
        make({textOrder("CLI001", 5000)});
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), Error::Kind::Expression);
    }
}

}  // namespace
