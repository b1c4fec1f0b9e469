// Fuzz target: the file-backed stream (PXFileLE over a real file in a scratch folder, opened
// for reading and writing through the POSIX file manager). The first byte says how many of
// the next bytes are operations; the rest is the file. Every read, write, seek and string is
// checked against a copy of the file kept in memory, and the position after every step.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/files/PXFile.h"
#include "fuzz/FuzzScratchFolder.h"
#include "platform/posix/PXPosixFileManager.h"

namespace {

// The file as it should be, and where the stream should stand.
struct Shadow {
    std::vector<uint8_t> bytes;
    size_t position = 0;

    // `count` bytes from the position, zero past the end; the position moves over what exists.
    std::vector<uint8_t> Read(size_t count)
    {
        std::vector<uint8_t> out(count, 0);
        const size_t start = std::min(position, bytes.size());
        const size_t got = std::min(count, bytes.size() - start);
        std::copy_n(bytes.begin() + static_cast<long>(start), got, out.begin());
        position = std::max(position, start + got);
        return out;
    }
    void Write(const void* data, size_t count)
    {
        if (count == 0)
            return;
        if (position + count > bytes.size())
            bytes.resize(position + count, 0);
        std::memcpy(bytes.data() + position, data, count);
        position += count;
    }
    uint32_t Uint32(const std::vector<uint8_t>& b) const
    {
        return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
    }
    // ReadString: a length the rest cannot hold reads as "" after the length.
    std::string String()
    {
        const int32_t length = static_cast<int32_t>(Uint32(Read(4)));
        const size_t left = position < bytes.size() ? bytes.size() - position : 0;
        if (length < 0 || static_cast<size_t>(length) > left)
            return "";
        const std::vector<uint8_t> text = Read(static_cast<size_t>(length));
        std::string out(text.begin(), text.end());
        return out.substr(0, out.find('\0'));
    }
};

bool Step(PXFile& file, Shadow& shadow, uint8_t op, uint8_t arg)
{
    switch (op % 10) {
    case 0:
        return file.ReadUInt8() == shadow.Read(1)[0];
    case 1:
        return file.ReadUInt32() == shadow.Uint32(shadow.Read(4));
    case 2: {
        std::vector<uint8_t> got(arg);
        const size_t before = std::min(shadow.position, shadow.bytes.size());
        const uint32_t count = file.ReadBytes(arg, got.data());
        const std::vector<uint8_t> expected = shadow.Read(arg);
        const size_t exists = std::min<size_t>(arg, shadow.bytes.size() - before);
        return count == exists && std::equal(got.begin(), got.begin() + static_cast<long>(exists), expected.begin());
    }
    case 3:
        return file.ReadString() == shadow.String();
    case 4:
        shadow.position = static_cast<size_t>(arg) * 7;
        return file.Seek(0, static_cast<int32_t>(shadow.position));
    case 5: {
        const bool inside = arg <= shadow.bytes.size();
        if (inside)
            shadow.position = shadow.bytes.size() - arg;
        return file.Seek(2, -static_cast<int32_t>(arg)) == inside;
    }
    case 6: {
        const std::vector<uint8_t> bytes(arg % 9, static_cast<uint8_t>(arg));
        shadow.Write(bytes.data(), bytes.size());
        return file.WriteBytes(static_cast<uint32_t>(bytes.size()), bytes.data()) == bytes.size();
    }
    case 7: {
        const uint16_t value = static_cast<uint16_t>(arg * 257);
        const uint8_t le[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
        shadow.Write(le, 2);
        return file.WriteUInt16(value) == 2;
    }
    case 8:
        return file.GetSize() == shadow.bytes.size();
    default: {
        const std::string text(arg % 6, 'q');
        const uint8_t length[4] = {static_cast<uint8_t>(text.size()), 0, 0, 0};
        shadow.Write(length, 4);
        shadow.Write(text.data(), text.size());
        return file.WriteString(text) == 4 + text.size();
    }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 16))
        return 0;
    const size_t ops = std::min<size_t>(data[0], size - 1) & ~size_t(1);
    Shadow shadow;
    shadow.bytes.assign(data + 1 + ops, data + size);
    if (!FuzzScratchFolder::Write("stream.bin", shadow.bytes.data(), shadow.bytes.size()))
        return 0;
    PXPosixFileManager manager;
    manager.SetRoot(FuzzScratchFolder::Path());
    PXFile* file = manager.Open("stream.bin", FileModeRead | FileModeWrite | FileModeBinary);
    if (file == nullptr)
        std::abort();
    for (size_t i = 0; i < ops; i += 2) {
        if (!Step(*file, shadow, data[1 + i], data[2 + i]) || file->Tell() != shadow.position)
            std::abort();
    }
    if (file->GetSize() != shadow.bytes.size())
        std::abort();
    manager.Close(file);
    return 0;
}
