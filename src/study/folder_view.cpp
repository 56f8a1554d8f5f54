/*
 * Forwards each file operation to `target` after mapping its paths through inside(). The one path
 * that travels back, a temporary file's, has the folder taken off again in createTemporary, so
 * that a caller can pass it to replace or remove and have it mapped once more.
 */
#include "study/folder_view.h"

#include <utility>

namespace luminex {

namespace {

// The same test applies on every system: a leading slash or backslash, or a colon as second
// character, so "C:data" counts as absolute as well.
bool isAbsolute(const std::string& path) {
    return (!path.empty() && (path[0] == '/' || path[0] == '\\')) || (path.size() >= 2 && path[1] == ':');
}

}  // namespace

// prefix_ is built from folder_, not from the moved-from parameter, and relies on folder_ being
// declared first.
FolderView::FolderView(const FileSystem& target, std::string folder)
    : FileSystemWrapper(target), folder_(std::move(folder)), prefix_(pathInFolder(folder_, "")) {}

std::string FolderView::inside(const std::string& path) const {
    if (path.empty()) {
        return folder_;
    }
    return isAbsolute(path) ? path : pathInFolder(folder_, path);
}

Status FolderView::openForReading(const std::string& name, FileHandle& file) const {
    return target().openForReading(inside(name), file);
}

// Only the folder is mapped; `name` is passed on as it came.
Status FolderView::checkOutputName(const std::string& folder, const std::string& name) const {
    return target().checkOutputName(inside(folder), name);
}

Status FolderView::createTemporary(const std::string& folder, const std::string& forName, FileHandle& file,
                                   std::string& path) const {
    const Status status = target().createTemporary(inside(folder), forName, file, path);
    // With the folder "study" and prefix "study/", "study/x.tmp" goes back as "x.tmp". Left whole,
    // a relative path would be mapped again by the next call and end up under study/study. When
    // the caller gave an absolute folder, the path stays as it is.
    if (status.ok() && !isAbsolute(folder) && path.compare(0, prefix_.size(), prefix_) == 0) {
        path.erase(0, prefix_.size());
    }
    return status;
}

Status FolderView::keepPermissions(FileHandle file, const std::string& like) const {
    return target().keepPermissions(file, inside(like));
}

Status FolderView::replace(const std::string& from, const std::string& to) const {
    return target().replace(inside(from), inside(to));
}

Status FolderView::remove(const std::string& path) const { return target().remove(inside(path)); }

bool FolderView::exists(const std::string& path) const { return target().exists(inside(path)); }

Status FolderView::listFolder(const std::string& folder, std::vector<std::string>& names) const {
    return target().listFolder(inside(folder), names);
}

bool FolderView::sameFile(const std::string& first, const std::string& second) const {
    return target().sameFile(inside(first), inside(second));
}

Status FolderView::createFolder(const std::string& path) const { return target().createFolder(inside(path)); }

Status FolderView::removeFolder(const std::string& path) const { return target().removeFolder(inside(path)); }

Status FolderView::syncFolder(const std::string& folder) const { return target().syncFolder(inside(folder)); }

}  // namespace luminex
