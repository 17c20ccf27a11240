#include "support/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <cstdlib>

#include "engine/text.h"

namespace fs = std::filesystem;

namespace zv::test {

#ifdef _WIN32
namespace {
constexpr char Separator = '\\';
std::string utf8Of(const fs::path& p) {
    const std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
}
}  // namespace

// Narrow paths are UTF-8 in the tests; the file system wants them as such.
fs::path TempDir::native(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

// No mkdtemp here: try fresh names until one can be created.
TempDir::TempDir() {
    static unsigned counter = 0;
    const fs::path base = fs::temp_directory_path();
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path p = base / ("tolvane-test-" + std::to_string(random()) + "-" + std::to_string(++counter));
        std::error_code ec;
        if (fs::create_directory(p, ec)) {
            root = utf8Of(p);
            return;
        }
    }
    throw std::runtime_error("no temporary folder");
}
#else
namespace {
constexpr char Separator = '/';
}  // namespace

fs::path TempDir::native(const std::string& utf8) { return fs::path(utf8); }

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "tolvane-test-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
    root = buf.data();
}
#endif

std::string TempDir::at(const std::string& name) const {
    std::string full = root + Separator + name;
    for (size_t i = root.size(); i < full.size(); ++i)
        if (full[i] == '/') full[i] = Separator;
    return full;
}

TempDir::~TempDir() {
    std::error_code ec;
    // Tests may have taken rights away; give them back so everything goes.
    for (auto it = fs::recursive_directory_iterator(native(root), fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_directory(ec) && !it->is_symlink(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::permissions(native(root), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(native(root), ec);
}

std::wstring TempDir::wpath() const { return utf8ToWide(root); }
std::wstring TempDir::wat(const std::string& name) const { return utf8ToWide(at(name)); }

void TempDir::write(const std::string& name, const std::string& content) const {
    fs::path p = native(at(name));
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << content;
}

std::string TempDir::read(const std::string& name) const {
    std::ifstream in(native(at(name)), std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool TempDir::exists(const std::string& name) const {
    std::error_code ec;
    return fs::exists(fs::symlink_status(native(at(name)), ec));
}

std::map<std::string, std::string> TempDir::snapshot() const {
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(native(root), fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec) && !it->is_symlink(ec)) {
            const std::u8string generic = fs::relative(it->path(), native(root)).generic_u8string();
            const std::string rel(generic.begin(), generic.end());
            files[rel] = read(rel);
        }
    }
    return files;
}

}  // namespace zv::test
