// Everything the program derives from the buffer table: the base variables and the sound's views of
// the global buffers, the base fields and views of a channel instance, and clearing a channel.
#include "effect/program/buffer_table.h"

#include "effect/program/korvante_program.h"

namespace buffers = korvante::buffers;

void KORVANTE_Program::set_base_variables() {
    for (const korvante::Buffer& entry : buffers::kTable) {
        if (entry.variable != nullptr) this->*entry.variable = entry.base;
        if (entry.view != nullptr) buf.*entry.view = Slots(memory, entry.base, entry.length);
    }
}

// Offset 0 binds the left channel's copies, kChannelOffset the right channel's.
void KORVANTE_Program::channel_bind(Channel& c, int offset) {
    c.index = offset == 0 ? 0 : 1;
    for (const korvante::Buffer& entry : buffers::kTable) {
        if (!entry.perChannel) continue;
        c.*entry.field = entry.base + offset;
        c.buf.*entry.channelView = Slots(memory, entry.base + offset, entry.length);
    }
    channel_reset(c);
}

void KORVANTE_Program::clear_channel_buffers(Channel& c) {
    for (const korvante::Buffer& entry : buffers::kTable)
        if (entry.perChannel && !entry.keptOnReset) (c.buf.*entry.channelView).clear(entry.length);
}
