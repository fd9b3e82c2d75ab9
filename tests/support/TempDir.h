/*
 * Makes a uniquely named folder when constructed, writes test files into it on request and deletes
 * it with everything inside when the object goes, so a path returned by Write is good only that
 * long.
 */
#pragma once

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace kvarn::test {

// A fresh folder under the system's temporary folder, removed at the end.
class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kvarn-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::system_error(errno, std::generic_category(), "cannot make a temporary folder " + pattern);
        // mkdtemp has replaced the X's in place, so pattern now holds the folder's real name.
        path_ = pattern;
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }

    std::string Write(const std::string& relative, std::string_view bytes) const
    {
        return WriteFile(path_ / relative, bytes);
    }

    static std::string WriteFile(const std::filesystem::path& file, std::string_view bytes)
    {
        // An ofstream does not create folders, so "brain/answer.brain" needs "brain" made first.
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
        return file.string();
    }

private:
    std::filesystem::path path_;
};

} // namespace kvarn::test
