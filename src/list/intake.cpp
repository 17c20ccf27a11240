// Path intake: every existing file as given, and the files beneath every
// existing folder. What cannot be read is left out, and told to the
// walk's report when it has one.
#include "list/file_list.h"

#include <algorithm>
#include <iterator>

#include "engine/pieces.h"
#include "list/natural_order.h"

namespace zv {

namespace {

// Keeps the paths whose status says file, in their order. The statuses are
// asked on every core: for a large folder they are most of a walk's time,
// nearly all of it waiting on the system, and one status does not depend on
// another.
void keepFiles(std::vector<std::wstring>& paths, FileSystem& fs, std::vector<std::wstring>& out, const IntakeControl& control) {
    // Below this a second thread costs more than it saves.
    constexpr size_t MinPerThread = 4096;
    enum : char { NoFile = 0, IsFile = 1, Missing = 2 };
    std::vector<char> isFile(paths.size(), NoFile);
    inPieces(paths.size(), MinPerThread, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
            if (control.stopped()) return;
            const PathKind kind = fs.status(paths[i]);
            isFile[i] = kind == PathKind::File ? IsFile : kind == PathKind::Missing ? Missing : NoFile;
        }
    });
    for (size_t i = 0; i < paths.size(); ++i) {
        if (isFile[i] == IsFile) out.push_back(std::move(paths[i]));
        // Listed, yet not there when asked: a link to nothing.
        else if (isFile[i] == Missing && control.report && !control.stopped()) control.report->noteMissing(paths[i]);
    }
}

// Every regular file beneath `root`, links to files included. Iterative, so
// the depth of a tree costs heap, not stack. Folder links are never entered,
// so links cannot make the walk go round in circles; a folder that cannot be
// listed (no rights, path too long) adds nothing and the walk goes on.
void collectFiles(const std::wstring& root, FileSystem& fs, std::vector<std::wstring>& out, const IntakeControl& control) {
    const PathStyle& style = fs.pathStyle();
    std::vector<std::wstring> pending{root};
    std::vector<FolderItem> items;
    // Everything but folders: its status says whether it is a file.
    std::vector<std::wstring> others;
    while (!pending.empty()) {
        if (control.stopped()) return;
        const std::wstring folder = std::move(pending.back());
        pending.pop_back();
        items.clear();
        if (!fs.listFolder(folder, items)) {
            if (control.report) control.report->noteUnreadable(folder);
            continue;
        }
        for (FolderItem& item : items) {
            std::wstring path = joinPath(folder, item.name, style);
            if (item.isFolder && !item.isLink) {
                pending.push_back(std::move(path));
            } else {
                others.push_back(std::move(path));
                // Counted as listed: the statuses that sort out the few
                // that are no files come after the whole listing.
                if (control.found) control.found->fetch_add(1, std::memory_order_relaxed);
            }
        }
    }
    keepFiles(others, fs, out, control);
}

// Two paths beneath one folder, level by level: the first folder or file
// names that differ in `order` decide, and a file comes before a deeper path
// whose folder `order` holds equal to it. Paths equal in `order` (names that
// differ in letter case only) fall back to the order of their code units,
// so the result never depends on how the sort met them.
int compareLevels(std::wstring_view a, std::wstring_view b, const PathStyle& style, NameOrder order) {
    const std::wstring_view wholeA = a, wholeB = b;
    const std::wstring& seps = style.separators;
    for (;;) {
        const size_t ea = a.find_first_of(seps), eb = b.find_first_of(seps);
        const std::wstring_view na = a.substr(0, ea), nb = b.substr(0, eb);
        const int d = order == naturalCompare ? naturalCompareOwn(na, nb) : order(std::wstring(na), std::wstring(nb));
        if (d != 0) return d;
        if (ea == std::wstring_view::npos || eb == std::wstring_view::npos) {
            if (ea != eb) return ea == std::wstring_view::npos ? -1 : 1;
            break;
        }
        a.remove_prefix(ea + 1);
        b.remove_prefix(eb + 1);
    }
    const int c = wholeA.compare(wholeB);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool usablePath(const std::wstring& path) {
    // A NUL would cut the path short on its way to the system and name
    // another file than the one the entry shows.
    return !path.empty() && path.find(L'\0') == std::wstring::npos;
}

}  // namespace

bool gatherFiles(const std::vector<std::wstring>& paths, FileSystem& fs, std::vector<std::wstring>& out,
                 const IntakeControl& control, NameOrder order) {
    std::vector<std::wstring> found;
    for (const std::wstring& path : paths) {
        if (control.stopped()) return false;
        if (!usablePath(path)) continue;
        switch (fs.status(path)) {
            case PathKind::Missing:  // a path handed over that is gone: nothing to say of it
            case PathKind::Unknown:
                break;
            case PathKind::Folder: {
                found.clear();
                collectFiles(path, fs, found, control);
                if (control.stopped()) return false;
                // Every path found starts with the folder's own, so the
                // comparisons start after it.
                std::sort(found.begin(), found.end(),
                          [skip = path.size(), &order, &style = fs.pathStyle()](const std::wstring& a, const std::wstring& b) {
                              return compareLevels(std::wstring_view(a).substr(skip), std::wstring_view(b).substr(skip),
                                                   style, order) < 0;
                          });
                if (out.empty()) {
                    out.swap(found);
                } else {
                    out.reserve(out.size() + found.size());
                    std::move(found.begin(), found.end(), std::back_inserter(out));
                }
                break;
            }
            case PathKind::File:
            case PathKind::Other:
                out.push_back(path);
                if (control.found) control.found->fetch_add(1, std::memory_order_relaxed);
                break;
        }
    }
    return !control.stopped();
}

void FileList::addGathered(std::vector<std::wstring>&& files, const PathStyle& style) {
    addGathered(files, 0, files.size(), files.size(), style);
}

void FileList::addGathered(std::vector<std::wstring>& files, size_t begin, size_t end, size_t room,
                           const PathStyle& style) {
    std::vector<FileEntry>& items = own();
    if (items.size() + room > items.capacity()) items.reserve(std::max(items.size() + room, items.capacity() * 2));
    // Geometric growth, so that many small drops do not rehash the keys again and again.
    if (pathKeys.size() + room > pathKeys.bucket_count())
        pathKeys.reserve(std::max(pathKeys.size() + room, pathKeys.bucket_count() * 2));
    for (size_t i = begin; i < end; ++i) addFile(std::move(files[i]), style);
}

void FileList::addPaths(const std::vector<std::wstring>& paths, FileSystem& fs) {
    std::vector<std::wstring> files;
    gatherFiles(paths, fs, files, IntakeControl{}, nameOrder);
    addGathered(std::move(files), fs.pathStyle());
}

}  // namespace zv
