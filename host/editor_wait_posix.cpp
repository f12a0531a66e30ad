// The editor host's wait on Linux: poll() on the watched descriptors and the host window's connection.
#include <algorithm>
#include <cmath>

#include "host/editor_run_loop.h"

namespace korvante::host {

void EditorRunLoop::waitAndDispatch(double waitMs) {
    polled_.clear();
    owners_.clear();
    for (const Watched& w : fds_) {
        polled_.push_back({w.fd, POLLIN, 0});
        owners_.push_back(w.handler);
    }
    if (hostFd_ >= 0) polled_.push_back({hostFd_, POLLIN, 0});
    poll(polled_.data(), polled_.size(), static_cast<int>(std::ceil(waitMs)));

    // Handlers may unregister themselves or others while called: each is called only while still
    // registered, through a reference held for the call.
    for (std::size_t i = 0; i < owners_.size(); ++i) {
        if (!(polled_[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        const bool registered = std::any_of(fds_.begin(), fds_.end(), [&](const Watched& w) {
            return w.handler.get() == owners_[i].get();
        });
        if (registered) owners_[i]->onFDIsSet(polled_[i].fd);
    }
    if (hostFd_ >= 0 && (polled_.back().revents & POLLIN) && onHostReadable_) onHostReadable_();
}

}  // namespace korvante::host
