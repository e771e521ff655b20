#pragma once

// Readers of this computer's disks, by the conventions of DeviceProbes.h: a root folder to read
// under, and an absent value for anything that cannot be read.

#include <QString>

#include <cstdint>
#include <optional>

namespace velmorant::deviceprobes {

// The size of the disk that holds "/", else of the largest internal disk. Loop, RAM, zram,
// device-mapper, md, nbd, removable and USB disks never count.
std::optional<std::uint64_t> internalDiskBytes(const QString &root);
// Space an unprivileged user may still fill on the volume holding path.
std::optional<std::uint64_t> availableBytes(const QString &path);

} // namespace velmorant::deviceprobes
