#pragma once
// Where the preset tables lie in program memory and in the shared user bank, and views of one
// record. Every store through a view applies the store rule, so a damaged value read from a state or
// a preset file lands as 0, never as an infinity or NaN.
#include "effect/program/buffer_table.h"
#include "effect/sound/slots.h"

namespace korvante::presets {

inline constexpr int kSnapshots = buffers::find("snaps").base;        // 100 records of 12
inline constexpr int kExtended = buffers::find("snapx").base;         // 100 records of 10
inline constexpr int kUserList = buffers::find("pm_ulist").base;      // 98 used user slots
inline constexpr int kFactory = buffers::find("fact").base;           // 32 records of 12
inline constexpr int kFactoryExtended = buffers::find("factx").base;  // 32 records of 10
inline constexpr int kFactoryNames = buffers::find("fact_nm").base;   // 32 string numbers
inline constexpr int kUserNames = buffers::find("user_names").base;   // 98 names of 64
inline constexpr int kCutStates = buffers::find("cuts").base;         // 8 cut filter states

inline constexpr int kSlots = map::kSnapshotSlots;   // 0 A, 1 B, 2 + i user preset i
inline constexpr int kUsers = map::kUserPresets;
inline constexpr int kRecord = map::kSnapshotRecord;
inline constexpr int kExtendedRecord = map::kExtendedRecord;
inline constexpr int kNameLength = map::kUserNameLength;
inline constexpr int kNameBytes = kNameLength - 1;  // a name keeps at most 63 bytes and its end
inline constexpr int kSlotA = 0, kSlotB = 1, kFirstUser = 2;
inline constexpr int kFactoryBase = 100;            // preset_current of factory preset 0
inline constexpr int kNoPreset = -1;

// The user bank in shared memory: a marker, a revision counter and one record per user slot of
// 12 snapshot values, 64 name values and 10 extended values.
inline constexpr int kBank = 1000;
inline constexpr double kBankMagic = 7343;
inline constexpr int kBankRevision = kBank + 1;
inline constexpr int kBankRecords = kBank + 16;
inline constexpr int kBankRecord = kRecord + kNameLength + kExtendedRecord;  // 86
inline constexpr int bankRecord(int i) noexcept { return kBankRecords + kBankRecord * i; }
static_assert(bankRecord(kUsers) <= 1048576);

// The string slots the factory preset names are kept in (fact_nm holds their numbers).
inline constexpr int kFactoryNameStrings = 900;

// Marks of the saved state.
inline constexpr double kStateMark = -7342, kOldStateMark = 7601, kNamesMark = -7343, kExtendedMark = -7344;
inline constexpr int kOldLayoutSlots = 10;  // A, B and user slots 1 to 8

inline Slots snapshot(jsfx::ProgramMemory& m, int s) { return Slots(m, kSnapshots + kRecord * s, kRecord); }
inline Slots extended(jsfx::ProgramMemory& m, int s) {
    return Slots(m, kExtended + kExtendedRecord * s, kExtendedRecord);
}
inline Slots userName(jsfx::ProgramMemory& m, int i) { return Slots(m, kUserNames + kNameLength * i, kNameLength); }
inline Slots factory(jsfx::ProgramMemory& m, int k) { return Slots(m, kFactory + kRecord * k, kRecord); }
inline Slots factoryExtended(jsfx::ProgramMemory& m, int k) {
    return Slots(m, kFactoryExtended + kExtendedRecord * k, kExtendedRecord);
}

}  // namespace korvante::presets
