/*
 * Checks that NamedScales writes a list of named scales into settings and reads it back unchanged
 * after the file is reopened, and that Read drops or defaults any entry or field it cannot use. It
 * also checks that Faults reports each problem with a message naming the scale or its position.
 * Scale builds an entry whose defaults match what Read fills in for missing fields.
 */
#include "download/NamedScales.h"

#include "app/CSettings.h"
#include "app/Language.h"
#include "support/TempSettings.h"

#include <gtest/gtest.h>

namespace {

// The defaults (9600 baud, encoding 0, ticked) are the values Read supplies when a field is
// missing, so expected lists can leave them out.
SNamedScale Scale(const char* name, const char* port, int baud = 9600, int encoding = 0, bool ticked = true)
{
    return {QString::fromUtf8(name), QString::fromUtf8(port), baud, encoding, ticked};
}

} // namespace

TEST(NamedScales, TheListComesBackAsWrittenAcrossRuns)
{
    CTempSettings settings;
    const NamedScaleList scales{Scale("Counter \"1\"", "usb-FTDI_FT232R_A1-if00-port0", 19200, 3, true),
                                Scale("Bäckerei\tBack", "tcp://10.0.0.7:4001", 4800, 1, false),
                                Scale("Deli", "/dev/ttyS0", 115200, 0, true)};
    NamedScales::Write(settings.Settings(), scales);
    // Sync writes the file, and a second CSettings on the same path reads it back as a later run
    // would.
    settings.Settings().Sync();
    CSettings reread(settings.Settings().FilePath());
    EXPECT_EQ(NamedScales::Read(reread), scales);
}

TEST(NamedScales, WhatCannotBeUsedReadsAsTheDefaultOrIsLeftOut)
{
    struct SCase
    {
        const char* name;
        const char* stored;
        NamedScaleList expected;
    };
    // Stored text that is empty, not a JSON array, or cut off reads as an empty list. A baud rate
    // or encoding that the selector lacks falls back to the default, and entries without a name or
    // a port are dropped.
    const SCase cases[] = {
        {"nothing stored", "", {}},
        {"not a list", "{\"name\":\"A\"}", {}},
        {"damaged text", "[{\"name\":\"A\",\"port\":\"/dev/ttyS0\"", {}},
        {"a baud rate the selector lacks",
         "[{\"name\":\"A\",\"port\":\"/dev/ttyS0\",\"baud\":1200}]",
         {Scale("A", "/dev/ttyS0", 9600)}},
        {"an unknown encoding",
         "[{\"name\":\"A\",\"port\":\"/dev/ttyS0\",\"encoding\":\"KOI8\"}]",
         {Scale("A", "/dev/ttyS0")}},
        {"no name or no port",
         "[{\"name\":\"\",\"port\":\"/dev/ttyS0\"},{\"name\":\"B\"},{\"name\":\"C\",\"port\":\"x\"}]",
         {Scale("C", "x")}},
        {"a tick left out counts as ticked",
         "[{\"name\":\"A\",\"port\":\"p\",\"baud\":4800}]",
         {Scale("A", "p", 4800)}},
    };
    for (const SCase& c : cases) {
        CTempSettings settings;
        // Each case gets fresh settings holding only the raw stored text.
        settings.Settings().WriteString(ESetting::Scales, QString::fromUtf8(c.stored));
        EXPECT_EQ(NamedScales::Read(settings.Settings()), c.expected) << c.name;
    }
}

TEST(NamedScales, FaultsNameTheScaleAndWhatIsWrong)
{
    // Fault texts are compared with fixed strings, so the language in force is set first.
    Language::SetLanguageInForce(1033);
    struct SCase
    {
        const char* name;
        NamedScaleList scales;
        QStringList faults;
    };
    const SCase cases[] = {
        {"a sound list", {Scale("A", "/dev/ttyS0"), Scale("B", "tcp://shop:4001")}, {}},
        {"no name", {Scale(" ", "/dev/ttyS0")}, {QStringLiteral("Scale 1 has no name.")}},
        {"no port", {Scale("A", "")}, {QStringLiteral("The scale A has no port.")}},
        {"the same name twice",
         {Scale("A", "/dev/ttyS0"), Scale("A", "/dev/ttyS1")},
         {QStringLiteral("Two scales are named A.")}},
        {"the same device twice",
         {Scale("A", "/dev/ttyS0"), Scale("B", "/dev/ttyS0")},
         {QStringLiteral("The scales A and B are both on /dev/ttyS0: two downloads on one line would take each "
                         "other's answers.")}},
        {"a device server's host in another case",
         {Scale("A", "tcp://Shop:4001"), Scale("B", "tcp://shop:4001")},
         {QStringLiteral("The scales A and B are both on tcp://shop:4001: two downloads on one line would take each "
                         "other's answers.")}},
        {"device paths differ by case", {Scale("A", "/dev/ttyUSB0"), Scale("B", "/dev/ttyusb0")}, {}},
        {"an address without port",
         {Scale("A", "tcp://shop")},
         {QStringLiteral("A: the address is not of the form tcp://HOST:PORT")}},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(NamedScales::Faults(c.scales), c.faults) << c.name;
}
