/*
 * Tests how host variables are refreshed through a function in the host's panel table.
 * ImportTable[1] holds the table address, the table holds the function's address at
 * kPanelLookupEntryOffset, and the function writes its answer into the record it is handed. The
 * fake function logs its calls and derives the value from the record's id, which shows which
 * record went through which table and whether a refresh that can't get there leaves the old value
 * alone.
 */
#include "host/host_vars.h"

#include <gtest/gtest.h>

#include <vector>

#include "fake/fake_platform.h"
#include "host/import_table.h"

namespace {

struct LookupLog {
  std::vector<int32_t> ids;
  std::vector<HostVar*> records;
};
LookupLog g_log;

// A panel table in fake host memory whose lookup entry logs its calls and
// answers with value id * 10 + mark.
HostAddress MakePanelTable(uint32_t tableSize, double mark) {
  HostAddress table = FakeHostAlloc(tableSize);
  // The mark is captured by value, so two tables answer differently for the same id: 86 gives
  // 860.25 with mark 0.25 and 860.75 with mark 0.75.
  HostAddress lookup = FakeHostLookupFunction([mark](HostVar* var) {
    int32_t id = var->id;
    g_log.ids.push_back(id);
    g_log.records.push_back(var);
    var->value = id * 10.0 + mark;
  });
  // A table too short for the entry gets none, as the write would land past its end.
  if (tableSize >= kPanelLookupEntryOffset + 4) FakeHostPut<uint32_t>(table + kPanelLookupEntryOffset, lookup);
  return table;
}

// The import slot and the log are globals that outlive a test. Create the Session before any
// table, since its constructor resets the fake host; the destructor zeroes the slot so that no
// table address carries over.
struct Session {
  Session() {
    FakeReset();
    ResetHostVars();
    g_log = LookupLog();
    ImportTable[1] = 0;
  }
  ~Session() { ImportTable[1] = 0; }
};

}  // namespace

TEST(HostVars, RecordsCarryTheirIdentifiersInSlotOrder) {
  Session session;
  const int32_t expected[kHostVarCount] = {60, 71, 72, 73, 86, 77, 79, 832, 551, 552, 553, 2, 343, 68, 351, 349};
  // Both fields are dirtied first, so the checks after the reset prove a rewrite and not just the
  // start-up state.
  for (int i = 0; i < kHostVarCount; ++i) {
    HostVarRecord(static_cast<HostVarSlot>(i))->value = 99.0;
    HostVarRecord(static_cast<HostVarSlot>(i))->hostReserved[0] = 7;
  }
  ResetHostVars();
  for (int i = 0; i < kHostVarCount; ++i) {
    EXPECT_EQ(HostVarRecord(static_cast<HostVarSlot>(i))->id, expected[i]) << "slot " << i;
    EXPECT_EQ(HostVarValue(static_cast<HostVarSlot>(i)), 0.0) << "slot " << i;
    EXPECT_EQ(HostVarRecord(static_cast<HostVarSlot>(i))->hostReserved[0], 0) << "slot " << i;
  }
}

TEST(HostVars, RefreshGoesThroughTheLookupEntryOnlyWhenItCanBeReached) {
  enum Setup { kNoTable, kUnreadableTable, kShortTable, kNullEntry, kGoodTable };
  struct Case {
    const char* name;
    Setup setup;
    int expectCall;
  };
  const Case cases[] = {
      {"table address not handed over yet", kNoTable, 0},
      {"table memory unreadable", kUnreadableTable, 0},
      {"table ends before the lookup entry", kShortTable, 0},
      {"lookup entry is null", kNullEntry, 0},
      {"lookup reachable", kGoodTable, 1},
  };
  for (const Case& c : cases) {
    Session session;
    HostAddress table = 0;
    switch (c.setup) {
      case kNoTable: break;
      case kUnreadableTable:
        table = MakePanelTable(256, 0.5);
        FakeHostSetReadable(table, 0);
        break;
      case kShortTable: table = MakePanelTable(100, 0.5); break;
      case kNullEntry:
        table = MakePanelTable(256, 0.5);
        FakeHostPut<uint32_t>(table + kPanelLookupEntryOffset, 0);
        break;
      case kGoodTable: table = MakePanelTable(256, 0.5); break;
    }
    ImportTable[1] = table;
    // The lookup would give 710.5 for id 71, so -1.0 can only mean that the record was not
    // written.
    HostVarRecord(kVarLatitude)->value = -1.0;

    RefreshHostVar(kVarLatitude);

    if (c.expectCall) {
      ASSERT_EQ(g_log.ids.size(), 1u) << c.name;
      EXPECT_EQ(g_log.ids[0], 71) << c.name;
      // The pointers must match: the host writes straight into the module's record, not into a
      // copy.
      EXPECT_EQ(g_log.records[0], HostVarRecord(kVarLatitude)) << c.name;
      EXPECT_EQ(HostVarValue(kVarLatitude), 710.5) << c.name;
    } else {
      EXPECT_TRUE(g_log.ids.empty()) << c.name;
      EXPECT_EQ(HostVarValue(kVarLatitude), -1.0) << c.name;
      // Not even a call through a null entry.
      EXPECT_EQ(FakeHostCallCount(0), 0) << c.name;
    }
  }
}

TEST(HostVars, RefreshReadsTheTableAddressAfreshEachCall) {
  Session session;
  HostAddress first = MakePanelTable(256, 0.25);
  HostAddress second = MakePanelTable(256, 0.75);

  ImportTable[1] = first;
  RefreshHostVar(kVarHeading);
  EXPECT_EQ(HostVarValue(kVarHeading), 860.25);

  ImportTable[1] = second;
  RefreshHostVar(kVarHeading);
  EXPECT_EQ(HostVarValue(kVarHeading), 860.75);

  // Losing the address keeps the last value, and the log stays at two calls.
  ImportTable[1] = 0;
  RefreshHostVar(kVarHeading);
  EXPECT_EQ(HostVarValue(kVarHeading), 860.75);
  EXPECT_EQ(g_log.ids.size(), 2u);
}

TEST(HostVars, SlotsOutsideTheTableAreIgnored) {
  Session session;
  ImportTable[1] = MakePanelTable(256, 0.0);
  // kHostVarCount is one past the last slot.
  RefreshHostVar(static_cast<HostVarSlot>(kHostVarCount));
  EXPECT_TRUE(g_log.ids.empty());
  EXPECT_EQ(HostVarValue(static_cast<HostVarSlot>(kHostVarCount)), 0.0);
}
