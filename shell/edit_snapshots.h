#pragma once
// Edit snapshots: in-memory copies of the complete program state (serialize payload and slider
// values), numbered so that host undo and redo can cover edits made on the plug-in's own panel. The
// number of the snapshot matching the present state travels through the "Edit state" parameter.
//
// captureSnapshot, restoreSnapshot and settleAfterRestore work through the caller's guard of the
// program. The other operations take a locked section themselves and run on the UI thread.
#include <cstdint>
#include <optional>

#include "shell/shared.h"

namespace jsfx::vst3 {

inline constexpr std::int32_t kMaxSnapshotId = 65535;

// The program's state now. A program declaring "ser_quick" sees it set to 1 while its serialize
// section writes, so that it may write a quicker state.
EditSnapshot captureSnapshot(const ProgramGuard& program);

// Restores snapshot `id`, runs a pending init and the slider section, drops the slider and undo
// requests made meanwhile and makes `id` current. False when no such snapshot is stored.
bool restoreSnapshot(const ProgramGuard& program, std::int32_t id);

// The common end of every restore: the slider section runs (after an init when one is pending), the
// requests the restore caused are dropped and the latency is published (flagged for the controller
// only when it changed).
void settleAfterRestore(const ProgramGuard& program);

// Equal payloads byte for byte and equal slider values; a NaN value never equals.
bool sameSnapshot(const EditSnapshot& a, const EditSnapshot& b);

// Stores the present state as the current snapshot (an edit on the panel starts).
void refreshCurrentSnapshot(Shared& shared);

// After an edit on the panel: when the state differs from the current snapshot, stores it under a new
// number, makes that current and returns the number. Nothing when nothing changed, when the current
// snapshot was never stored, or when the numbers are used up.
std::optional<std::int32_t> recordEditSnapshot(Shared& shared);

// Takes the snapshot number the host asked for and restores it. Returns the number when a snapshot
// was restored; nothing when none was asked for, it is already current or it is not stored.
std::optional<std::int32_t> restoreRequestedSnapshot(Shared& shared);

// Whether the host may select snapshot `id` through "Edit state": it is current or stored.
bool snapshotSelectable(Shared& shared, std::int32_t id);

}  // namespace jsfx::vst3
