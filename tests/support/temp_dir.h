// Real temporary folders and files for tests.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace zv::test {

// A fresh folder under the system's temporary folder, removed with everything
// in it when the object goes away.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return root; }
    std::wstring wpath() const;
    // Full path (UTF-8) of a name inside the folder; '/' in the name separates
    // folders (written as the platform's own separator).
    std::string at(const std::string& name) const;
    std::wstring wat(const std::string& name) const;

    // Creates (or overwrites) a file with the given content; parent folders too.
    void write(const std::string& name, const std::string& content) const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;
    // Every regular file below the folder: relative path → content.
    std::map<std::string, std::string> snapshot() const;

private:
    static std::filesystem::path native(const std::string& utf8);
    std::string root;
};

}  // namespace zv::test
