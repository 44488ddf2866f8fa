#pragma once
// A serial device the test's user may not open, as a device of the dialout group is to a user outside it:
// a pseudo-terminal of mode 000 owned by a named group. Root opens anything, so for as long as the device
// lives a root test process sets its effective capabilities that override file permissions aside (they
// stay permitted and come back afterwards); where that cannot be done, `reason` says why and the test
// skips.
#include <QByteArray>
#include <QString>

#include <fcntl.h>
#include <grp.h>
#include <linux/capability.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testsupport {

class DeniedDevice {
  public:
    DeniedDevice() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
            reason = QStringLiteral("no pseudo-terminal");
            return;
        }
        path = QString::fromLocal8Bit(ptsname(master_));
        // Only root may give a device to a group of which it is not a member.
        const struct group* g = geteuid() == 0 ? getgrnam("dialout") : nullptr;
        if (!g)
            g = getgrgid(getegid());
        if (!g) {
            reason = QStringLiteral("no named group to give the device");
            return;
        }
        group = QString::fromLocal8Bit(g->gr_name);
        const QByteArray device = path.toLocal8Bit();
        if (chown(device.constData(), geteuid(), g->gr_gid) != 0 || chmod(device.constData(), 0) != 0) {
            reason = QStringLiteral("the pseudo-terminal's owner and mode cannot be set");
            return;
        }
        if (geteuid() == 0 && !setOverrides(false)) {
            reason = QStringLiteral("root's capabilities cannot be lowered");
            return;
        }
        lowered_ = geteuid() == 0;
        if (access(device.constData(), R_OK) == 0 && geteuid() != 0)
            reason = QStringLiteral("the device stays readable");
    }
    ~DeniedDevice() {
        if (lowered_)
            setOverrides(true);
        if (master_ >= 0)
            close(master_);
    }
    DeniedDevice(const DeniedDevice&) = delete;
    DeniedDevice& operator=(const DeniedDevice&) = delete;

    QString path;
    QString group;
    QString reason; // empty when the device is ready

  private:
    static bool setOverrides(bool on) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
        if (syscall(SYS_capget, &header, data) != 0)
            return false;
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
            const __u32 bit = __u32(1) << (cap % 32);
            if (on)
                data[cap / 32].effective |= data[cap / 32].permitted & bit;
            else
                data[cap / 32].effective &= ~bit;
        }
        return syscall(SYS_capset, &header, data) == 0;
    }

    int master_ = -1;
    bool lowered_ = false;
};

} // namespace testsupport
