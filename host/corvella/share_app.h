#pragma once

#include <optional>
#include <string>

#include <QDateTime>

namespace corvella {

// The store behind workflow pictures: pictures kept on this machine under the user's XDG data
// location, in a folder of the application's own, keyed by identifier. Nothing goes to a network.
struct KZShareApp {
    // Identity of an image bucket; kept for the record, never contacted.
    struct BucketAccessData {
        std::string id;
        std::string name;

        friend bool operator==(const BucketAccessData&, const BucketAccessData&) = default;
    };

    std::string id;
    std::string displayName;
    std::string codeName;
    std::string idPrefix;
    std::string localFolderName;
    std::optional<std::string> customUrl;
    BucketAccessData bucket;
    QDateTime creationDate;
    QDateTime modificationDate;

    friend bool operator==(const KZShareApp&, const KZShareApp&) = default;

    // The folder holding the pictures (created on first store).
    std::string folderPath() const;
    // Copies the picture file into the store; its new identifier, or none when it could not be
    // read or its content is not a picture (by MIME type).
    std::optional<std::string> storeImage(const std::string& sourcePath) const;
    // The stored picture's path for an identifier; none when there is no such picture.
    std::optional<std::string> imagePath(const std::string& imageId) const;
};

}  // namespace corvella
