// Downloads of changes against the simulated scale: after a full load, a failed one and an interrupted one, each
// edit of the table sends exactly the records the scale does not hold, and the memory ends true.

#include "download/CScaleMemory.h"
#include "download/ChangesPlan.h"
#include "download/ScaleLineFixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

namespace {

struct SRow
{
    int plu;
    const char* weight;
    const char* name;
};

// PLU 3's name is not ASCII: its record is the only one whose bytes depend on the code page.
const std::vector<SRow> kTable = {
    {1, "1.5", "Bolts"}, {2, "2.5", "Nuts"}, {3, "3.5", "螺丝 M6"}, {4, "4.5", "Washers"}, {5, "5.5", "Rivets"}};

struct SChangesEndToEnd : SScaleLineFixture
{
    QTemporaryDir dir;
    CScaleMemory memory{dir.filePath(QStringLiteral("scales.sqlite"))};
    int textCodePage = 65001;

    SChangesEndToEnd()
        : SScaleLineFixture(EPluMode::Counting, ELimitMode::Off)
    {
        session.SetScaleMemory(&memory);
        session.SetAcknowledgementTimeoutMs(300);
        Put(kTable);
    }

    void Put(const std::vector<SRow>& rows)
    {
        grid.ClearRows();
        for (const SRow& row : rows) {
            const int r = grid.RowCount();
            table.AppendNewRow();
            grid.SetCellText(r, 1, QString::number(row.plu));
            grid.SetCellText(r, 2, QString::fromUtf8(row.weight));
            grid.SetCellText(r, 4, QString::fromUtf8(row.name));
        }
        table.AppendNewRow();
    }

    QString Key() const { return CScaleMemory::ScaleKey(QString(), scale.DevicePath()); }
    std::vector<SRowRecord> Records() const { return TableRecords(table, textCodePage, DefaultRecordCodePage()); }

    // The PLU Nos. of the records the scale received from here on.
    std::set<int> ReceivedSince(std::size_t first) const
    {
        std::set<int> plus;
        const std::vector<QByteArray> records = scale.ReceivedRecords();
        for (std::size_t i = first; i < records.size(); ++i)
            plus.insert(records[i].mid(3, 4).toInt());
        return plus;
    }

    SChangesPlan DownloadChanges(std::set<int>* sent)
    {
        const SChangesPlan plan = PlanChanges(Records(), memory.Holding(Key()));
        SDownloadRequest request;
        request.baudRate = 115200;
        request.textCodePage = textCodePage;
        request.changesOnly = true;
        request.rows = plan.rowsToSend;
        const std::size_t before = scale.ReceivedRecords().size();
        EXPECT_EQ(rig.Start(request), CDownloadSession::EStart::Started);
        EXPECT_TRUE(WaitForEnd());
        *sent = ReceivedSince(before);
        return plan;
    }
};

TEST(DownloadChangesEndToEnd, SendsExactlyWhatTheScaleDoesNotHold)
{
    const struct
    {
        const char* name;
        std::function<void(SChangesEndToEnd&)> load; // the load before, which leaves PLU 3 on unless it succeeds
        bool loadedInFull;
    } loads[] = {
        {"after a full load", [](SChangesEndToEnd& f) { ASSERT_EQ(f.Start(), CDownloadSession::EStart::Started); },
         true},
        {"after a failed load",
         [](SChangesEndToEnd& f) {
             SScaleOptions refusing;
             refusing.refuseRecord = 3;
             f.scale.SetOptions(refusing);
             ASSERT_EQ(f.Start(), CDownloadSession::EStart::Started);
         },
         false},
        {"after an interrupted load",
         [](SChangesEndToEnd& f) {
             // The scale takes record 3 and is stopped before its answer: it holds it, the program cannot know.
             SScaleOptions slow;
             slow.silentRecord = 3;
             f.scale.SetOptions(slow);
             ASSERT_EQ(f.Start(), CDownloadSession::EStart::Started);
             ASSERT_TRUE(QTest::qWaitFor([&f] { return f.scale.RecordsReceived() >= 3; }, 5000));
             f.session.Interrupt(QStringLiteral("stopped"));
         },
         false},
    };
    const struct
    {
        const char* name;
        std::function<void(SChangesEndToEnd&)> edit;
        std::set<int> changed;
    } edits[] = {
        {"nothing changed", [](SChangesEndToEnd&) {}, {}},
        {"a changed cell", [](SChangesEndToEnd& f) { f.grid.SetCellText(1, 2, QStringLiteral("2.75")); }, {2}},
        {"another encoding", [](SChangesEndToEnd& f) { f.textCodePage = 936; }, {3}},
        {"another layout",
         [](SChangesEndToEnd& f) {
             f.table.ToggleLimitMode(false);
             f.scale.SetMode(EPluMode::Counting, ELimitMode::On);
             f.Put(kTable);
         },
         {1, 2, 3, 4, 5}},
        {"a new row",
         [](SChangesEndToEnd& f) {
             std::vector<SRow> rows = kTable;
             rows.push_back({9, "9.5", "Hooks"});
             f.Put(rows);
         },
         {9}},
        {"a deleted row",
         [](SChangesEndToEnd& f) {
             std::vector<SRow> rows = kTable;
             rows.erase(rows.begin() + 3);
             f.Put(rows);
         },
         {}},
    };
    for (const auto& load : loads) {
        for (const auto& edit : edits) {
            const std::string name = std::string(load.name) + ", " + edit.name;
            SChangesEndToEnd f;
            load.load(f);
            ASSERT_TRUE(f.WaitForEnd()) << name;
            EXPECT_EQ(f.label, QLatin1String(load.loadedInFull ? "Success" : "Fail!")) << name;
            f.scale.SetOptions(SScaleOptions());

            edit.edit(f);
            std::set<int> expected = edit.changed;
            const bool deleted = edit.changed.empty() && f.Records().size() == 4;
            if (!load.loadedInFull) {
                // Rows 1 and 2 were acknowledged; 3 went out without an answer; 4 and 5 never went.
                expected.insert({3, 5});
                if (!deleted)
                    expected.insert(4);
            }
            std::set<int> sent;
            const SChangesPlan plan = f.DownloadChanges(&sent);
            EXPECT_EQ(f.label, QStringLiteral("Success")) << name << ": " << f.toolTip.toStdString();
            EXPECT_EQ(sent, expected) << name;
            EXPECT_EQ(plan.rowsAlreadyThere + int(plan.rowsToSend.size()), int(f.Records().size())) << name;
            // A deleted PLU stays in the scale, and is listed, when the scale had taken it.
            const bool held4 = deleted && load.loadedInFull;
            EXPECT_EQ(plan.heldNotInTable, held4 ? std::vector<int>{4} : std::vector<int>{}) << name;
            EXPECT_TRUE(f.scale.Problems().isEmpty()) << name;

            // The memory ends as the scale is: every row's record, acknowledged.
            const std::optional<CScaleMemory::Records> held = f.memory.Holding(f.Key());
            ASSERT_TRUE(held.has_value()) << name;
            for (const SRowRecord& record : f.Records())
                EXPECT_EQ(held->at(record.pluNumber), record.bytes) << name << ", PLU " << record.pluNumber;
            std::set<int> nothingLeft;
            EXPECT_EQ((f.DownloadChanges(&nothingLeft), nothingLeft), std::set<int>{}) << name;
        }
    }
}

} // namespace
