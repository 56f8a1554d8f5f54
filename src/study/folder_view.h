#ifndef LUMINEX_PREP_STUDY_FOLDER_VIEW_H
#define LUMINEX_PREP_STUDY_FOLDER_VIEW_H

#include <string>

#include "platform/env.h"

namespace luminex {

// `target` seen from inside `folder`: every relative path a run names (and
// the empty folder, the current one) is taken inside `folder`, absolute
// paths as they are, and the paths handed back (a temporary file's) are
// relative again. A run through it names its files, in its messages and in
// its report, as the same run started in that folder would, on every
// system. REQUIRES: `target` outlives the view. What may run at once: as
// `target` allows.
class FolderView final : public FileSystemWrapper {
public:
    FolderView(const FileSystem& target, std::string folder);

    Status openForReading(const std::string& name, FileHandle& file) const override;
    Status checkOutputName(const std::string& folder, const std::string& name) const override;
    Status createTemporary(const std::string& folder, const std::string& forName, FileHandle& file,
                           std::string& path) const override;
    Status keepPermissions(FileHandle file, const std::string& like) const override;
    Status replace(const std::string& from, const std::string& to) const override;
    Status remove(const std::string& path) const override;
    bool exists(const std::string& path) const override;
    Status listFolder(const std::string& folder, std::vector<std::string>& names) const override;
    bool sameFile(const std::string& first, const std::string& second) const override;
    Status createFolder(const std::string& path) const override;
    Status removeFolder(const std::string& path) const override;
    Status syncFolder(const std::string& folder) const override;

private:
    // `path` as `target` names it.
    std::string inside(const std::string& path) const;

    std::string folder_;
    std::string prefix_;  // the folder with its separator
};

}  // namespace luminex

#endif
