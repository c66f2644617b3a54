// Downloads against a scale that misbehaves as real ones do: answers that come around the time-out, with and
// without retries; refusals at every record; a line that echoes what is sent; long and wrapped lines; floods of
// noise. Whatever happens, the rows reported acknowledged are in the scale, and a download that reports Success has
// every row there and nothing refused.

#include "download/ScaleLineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>

namespace {

constexpr int kTimeoutMs = 150;
constexpr int kRows = 3;

enum class EOutcome
{
    Success,
    Fail,
    Either, // the timing is too close to the time-out to call: only the promises below must hold
};

struct SMisbehaviour
{
    std::string name;
    SScaleOptions scale;
    int retries = 0;
    EOutcome outcome = EOutcome::Either;
    int failedRow = -1;         // when it fails and the row is known
    const char* reasonHas = ""; // when it fails
    QString remark;             // of every row
};

void PrintTo(const SMisbehaviour& c, std::ostream* out)
{
    *out << c.name;
}

SMisbehaviour Case(std::string name, int retries, EOutcome outcome, void (*setUp)(SScaleOptions&))
{
    SMisbehaviour c;
    c.name = std::move(name);
    c.retries = retries;
    c.outcome = outcome;
    setUp(c.scale);
    return c;
}

std::vector<SMisbehaviour> Misbehaviours()
{
    std::vector<SMisbehaviour> cases;
    // Answers at many points around the time-out.
    const struct
    {
        const char* name;
        int delayMs;
    } delays[] = {{"Prompt", 30},
                  {"WellBefore", kTimeoutMs - 40},
                  {"JustBefore", kTimeoutMs - 3},
                  {"JustAfter", kTimeoutMs + 3},
                  {"After", kTimeoutMs + 40},
                  {"HalfAgain", kTimeoutMs * 3 / 2},
                  {"ThriceAsLong", kTimeoutMs * 3}};
    for (const int retries : {0, 1, 2}) {
        for (const auto& d : delays) {
            SMisbehaviour c;
            c.name = std::string("AnswerDelay") + d.name + "Retries" + std::to_string(retries);
            c.scale.replyDelayMs = d.delayMs;
            c.retries = retries;
            if (d.delayMs <= kTimeoutMs - 40)
                c.outcome = EOutcome::Success;
            else if (d.delayMs >= kTimeoutMs + 40 && retries == 0)
                c.outcome = EOutcome::Fail;
            cases.push_back(c);
        }
    }
    // A refusal of each record the scale receives, when every record is sent once, and when each is sent again
    // because its answers come late.
    const struct
    {
        const char* name;
        int delayMs;
        int retries;
        int sendingsPerRow;
    } refusals[] = {{"Prompt", 10, 1, 1}, {"Late", kTimeoutMs * 3 / 2, 1, 2}};
    for (const auto& r : refusals) {
        for (int record = 1; record <= kRows * r.sendingsPerRow; ++record) {
            SMisbehaviour c;
            c.name = std::string("Refusal") + r.name + "OfRecord" + std::to_string(record);
            c.scale.replyDelayMs = r.delayMs;
            c.scale.refuseRecord = record;
            c.retries = r.retries;
            c.outcome = EOutcome::Fail;
            c.failedRow = (record - 1) / r.sendingsPerRow;
            c.reasonHas = record % r.sendingsPerRow == 0 && r.sendingsPerRow > 1 ? "twice" : "refused";
            cases.push_back(c);
        }
    }
    // A line that echoes what is sent, with a scale on it and without, and texts that hold "SP" "OK" at various
    // places of the echoed record.
    for (const char* remark : {"MISPOKEN", "RASPBERRY", "xSPOKxSPOKxSPOKxSPOK"}) {
        SMisbehaviour withScale =
            Case(std::string("EchoWithScale") + remark, 0, EOutcome::Success, [](SScaleOptions& o) { o.echo = true; });
        withScale.remark = QString::fromLatin1(remark);
        cases.push_back(withScale);
        for (const int retries : {0, 1}) {
            SMisbehaviour alone = Case(std::string("EchoWithoutScale") + remark + "Retries" + std::to_string(retries),
                                       retries, EOutcome::Fail, [](SScaleOptions& o) {
                                           o.echo = true;
                                           o.noScale = true;
                                       });
            alone.remark = QString::fromLatin1(remark);
            alone.failedRow = 0;
            alone.reasonHas = "echo";
            cases.push_back(alone);
        }
    }
    // Lines longer than any answer, whose bytes a 20-byte buffer would wrap onto "SP" "OK" or "SP" "NG".
    cases.push_back(Case("WrappedRefusalBeforeEachAnswer", 0, EOutcome::Success, [](SScaleOptions& o) {
        o.garbageBeforeReply = QByteArrayLiteral("\x02") + QByteArray(20, 'x') + QByteArrayLiteral("SPNG\r\n");
    }));
    SMisbehaviour wrappedOk = Case("WrappedAcknowledgementBeforeARefusal", 0, EOutcome::Fail, [](SScaleOptions& o) {
        o.garbageBeforeReply = QByteArray(20, 'x') + QByteArrayLiteral("SPOK\r\n");
        o.refuseRecord = 2;
    });
    wrappedOk.failedRow = 1;
    wrappedOk.reasonHas = "refused row 2";
    cases.push_back(wrappedOk);
    cases.push_back(Case("LongLineBeforeEachAnswer", 0, EOutcome::Success, [](SScaleOptions& o) {
        o.garbageBeforeReply = QByteArray(300, 'S') + QByteArrayLiteral("PNG\r\n");
    }));
    // Floods of random bytes with line ends among them.
    for (const int retries : {0, 1}) {
        cases.push_back(Case("FloodBeforeEachAnswerRetries" + std::to_string(retries), retries, EOutcome::Either,
                             [](SScaleOptions& o) { o.floodBeforeAnswer = 64 * 1024; }));
        cases.push_back(Case("FloodAndLateAnswersRetries" + std::to_string(retries), retries, EOutcome::Either,
                             [](SScaleOptions& o) {
                                 o.floodBeforeAnswer = 16 * 1024;
                                 o.replyDelayMs = kTimeoutMs * 3 / 2;
                             }));
    }
    return cases;
}

class MisbehavingScale : public ::testing::TestWithParam<SMisbehaviour>
{
};

TEST_P(MisbehavingScale, NeverReportsARowTheScaleDoesNotHold)
{
    const SMisbehaviour& c = GetParam();
    SScaleLineFixture f(EPluMode::Pricing, ELimitMode::Off, c.scale);
    f.session.SetAcknowledgementTimeoutMs(kTimeoutMs);
    f.Fill(kRows);
    if (!c.remark.isEmpty()) {
        for (int row = 0; row < kRows; ++row)
            f.grid.SetCellText(row, 6, c.remark);
    }
    std::set<int> acknowledged;
    QObject::connect(&f.session, &CDownloadSession::rowTransferred, &f.session,
                     [&acknowledged](int row, ETransferState state) {
                         if (state == ETransferState::Acknowledged)
                             acknowledged.insert(row);
                     });

    ASSERT_EQ(f.Start(115200, c.retries), CDownloadSession::EStart::Started);
    ASSERT_TRUE(f.WaitForEnd(30000));
    const bool success = f.label == QStringLiteral("Success");
    std::set<int> held;
    const auto heldNow = [&] {
        held.clear();
        for (const QStringList& row : f.scale.AcceptedRows())
            held.insert(row.value(0).toInt() - 1);
    };
    heldNow();

    // Every row reported acknowledged is in the scale, and they are the rows before the one that failed.
    EXPECT_TRUE(std::includes(held.begin(), held.end(), acknowledged.begin(), acknowledged.end()));
    const int reached = success ? kRows : f.failedRow;
    std::set<int> before;
    for (int row = 0; row < reached; ++row)
        before.insert(row);
    EXPECT_EQ(acknowledged, before) << "failed at " << f.failedRow << ": " << f.toolTip.toStdString();
    if (success) {
        EXPECT_EQ(held, before);
    }

    // Whatever the scale still had to take in when the download ended: a refusal among it never ends in Success.
    if (!c.scale.noScale) {
        f.scale.WaitForRecords(f.session.RecordsSent(), 3000);
        QTest::qWait(c.scale.replyDelayMs + 50);
    }
    const bool refused = c.scale.refuseRecord > 0 && f.scale.RecordsReceived() >= c.scale.refuseRecord;
    EXPECT_FALSE(success && refused);

    if (c.outcome != EOutcome::Either) {
        EXPECT_EQ(success, c.outcome == EOutcome::Success) << f.toolTip.toStdString();
    }
    if (!success && c.failedRow >= 0) {
        EXPECT_EQ(f.failedRow, c.failedRow) << f.toolTip.toStdString();
    }
    if (!success) {
        EXPECT_TRUE(f.toolTip.contains(QString::fromUtf8(c.reasonHas))) << f.toolTip.toStdString();
    }
    EXPECT_FALSE(f.port.IsOpen());
}

INSTANTIATE_TEST_SUITE_P(Scale, MisbehavingScale, ::testing::ValuesIn(Misbehaviours()),
                         [](const ::testing::TestParamInfo<SMisbehaviour>& info) { return info.param.name; });

} // namespace
