#pragma once
// What another user who shares a folder can plant under the name of a file the program is about to write
// or read: a regular file, a link to a file of someone else, a link to a FIFO or a device, a link to
// nothing and a FIFO. The file a link names keeps a known text and mode, so a test sees whether a write
// went through the link, changed its mode or made the missing file.
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

#include <optional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace testsupport {

enum class Planted { RegularFile, LinkToFile, LinkToFifo, LinkToDevice, DanglingLink, Fifo };

struct PlantedCase {
    const char* name;
    Planted kind;
};

inline constexpr PlantedCase kPlantedCases[] = {
    {"a regular file", Planted::RegularFile},   {"a link to a file", Planted::LinkToFile},
    {"a link to a FIFO", Planted::LinkToFifo},  {"a link to a device", Planted::LinkToDevice},
    {"a dangling link", Planted::DanglingLink}, {"a FIFO", Planted::Fifo},
};

inline const QByteArray kOtherFileText = "another user's file, not to be touched\n";
inline const QByteArray kPlantedFileText = "a file left under the name\n";

// Plants one case under `path`. The other file (the target of a link) lies in `otherFolder`, which stands
// for a folder of someone else.
class PlantedName {
  public:
    PlantedName(QString path, const QString& otherFolder, Planted kind, mode_t otherMode = 0444)
        : path_(std::move(path)), kind_(kind), otherMode_(otherMode) {
        other_ = otherFolder + QStringLiteral("/other file");
        missing_ = otherFolder + QStringLiteral("/missing file");
        fifo_ = otherFolder + QStringLiteral("/other fifo");
        device_ = otherFolder + QStringLiteral("/other device");
        writeFile(other_, kOtherFileText);
        ::chmod(name(other_), otherMode_);
        ::mkfifo(name(fifo_), 0666);
        plant();
    }
    ~PlantedName() {
        for (const QString& p : {path_, other_, missing_, fifo_, device_})
            ::unlink(name(p));
    }
    PlantedName(const PlantedName&) = delete;
    PlantedName& operator=(const PlantedName&) = delete;

    // False when the case cannot be planted here (a device node needs the right to make one).
    bool planted() const { return planted_; }
    Planted kind() const { return kind_; }
    bool isLink() const {
        return kind_ == Planted::LinkToFile || kind_ == Planted::LinkToFifo ||
               kind_ == Planted::LinkToDevice || kind_ == Planted::DanglingLink;
    }
    const QString& otherFile() const { return other_; }

    // The other file has its text and mode (unless a write through the link to it was the point), the
    // FIFO and the device are what they were and the missing file was not made.
    void expectOthersUntouched(const char* where, bool otherFileWrittenThrough = false) const {
        SCOPED_TRACE(where);
        struct stat info {};
        if (!otherFileWrittenThrough) {
            EXPECT_EQ(bytesOf(other_), kOtherFileText) << "the file the link names was written";
            ASSERT_EQ(::lstat(name(other_), &info), 0);
            EXPECT_EQ(info.st_mode & 07777, otherMode_) << "the mode of the file the link names changed";
        }
        EXPECT_FALSE(QFileInfo::exists(missing_)) << "the file a dangling link names was made";
        ASSERT_EQ(::lstat(name(fifo_), &info), 0);
        EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the FIFO the link names was replaced";
        if (kind_ == Planted::LinkToDevice && planted_) {
            ASSERT_EQ(::lstat(name(device_), &info), 0);
            EXPECT_TRUE(S_ISCHR(info.st_mode)) << "the device the link names was replaced";
        }
    }

    // The name itself is still what was planted (a link stays a link, a FIFO a FIFO).
    void expectNameAsPlanted() const {
        struct stat info {};
        ASSERT_EQ(::lstat(name(path_), &info), 0) << "the planted name was removed";
        switch (kind_) {
        case Planted::RegularFile:
            EXPECT_TRUE(S_ISREG(info.st_mode));
            break;
        case Planted::Fifo:
            EXPECT_TRUE(S_ISFIFO(info.st_mode));
            break;
        default:
            EXPECT_TRUE(S_ISLNK(info.st_mode));
        }
    }

    static QByteArray bytesOf(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

  private:
    static QByteArray name(const QString& path) { return QFile::encodeName(path); }
    void link(const QString& target) { planted_ = ::symlink(name(target), name(path_)) == 0; }

    void plant() {
        switch (kind_) {
        case Planted::RegularFile:
            writeFile(path_, kPlantedFileText);
            planted_ = QFileInfo(path_).isFile();
            break;
        case Planted::LinkToFile:
            link(other_);
            break;
        case Planted::LinkToFifo:
            link(fifo_);
            break;
        case Planted::LinkToDevice:
            // A device node of its own (the null device's numbers), so that a write that replaced it
            // would replace nothing of the system's.
            if (::mknod(name(device_), S_IFCHR | 0666, makedev(1, 3)) == 0)
                link(device_);
            break;
        case Planted::DanglingLink:
            link(missing_);
            break;
        case Planted::Fifo:
            planted_ = ::mkfifo(name(path_), 0666) == 0;
            break;
        }
    }

    QString path_, other_, missing_, fifo_, device_;
    Planted kind_;
    mode_t otherMode_;
    bool planted_ = false;
};

} // namespace testsupport
