#pragma once
// An item's storage held as a compound-file image in memory, and the streams read and written in it.

#include "storage/Storage.h"

#include <optional>
#include <string>

class VLImageStorage {
public:
    VLImageStorage() = default;
    VLImageStorage(const VLImageStorage&) = delete;
    VLImageStorage& operator=(const VLImageStorage&) = delete;
    ~VLImageStorage();

    bool Create();
    // A copy of the image, opened read-write; false when it is no compound file.
    bool Open(const std::string& image);
    IStorage* Get() const { return m_stg; }
    // Commits and answers the image's bytes.
    std::string Bytes();

private:
    ILockBytes* m_lb = nullptr;
    IStorage* m_stg = nullptr;
};

std::optional<std::string> VLReadStream(IStorage* stg, const char* name);
bool VLWriteStream(IStorage* stg, const char* name, const std::string& bytes);
// Copies an image's whole contents into a storage, and a storage into a new image.
bool VLImageToStorage(const std::string& image, IStorage* dest);
std::string VLStorageToImage(IStorage* src);
