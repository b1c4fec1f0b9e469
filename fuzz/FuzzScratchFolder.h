// A scratch folder for the targets that go through real files: one for the whole run, in
// memory (/dev/shm) where the host has it so that writes and fsyncs stay cheap, removed at
// exit. Paths end in a separator.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class FuzzScratchFolder {
public:
    static const std::string& Path()
    {
        static FuzzScratchFolder folder;
        return folder.m_path;
    }
    // Replaces the file `relative` with `size` bytes; false when it could not be written.
    static bool Write(const std::string& relative, const void* data, size_t size)
    {
        const std::filesystem::path file = Path() + relative;
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        return static_cast<bool>(out);
    }

private:
    FuzzScratchFolder()
    {
        std::error_code ec;
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path(ec);
        std::string pattern = (base / "sffuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        m_path = pattern + "/";
    }
    ~FuzzScratchFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }

    std::string m_path;
};
