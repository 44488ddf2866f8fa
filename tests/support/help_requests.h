#pragma once
// Records the help pages that the program asks to show while it lives: the pages handed to the desktop,
// and the pages it tells the user it cannot show (a test program's folder ships no help pages, where an
// installed program's does), so that a test sees which topic a key or a button asked for on either path.
// Every other message box is kept apart, for the test to expect none.
#include "platform/forms.h"
#include "platform/help.h"

#include <QString>

#include <vector>

namespace testsupport {

class HelpRequests {
  public:
    HelpRequests() {
        previousOpener_ = platform::setUrlOpener([this](const QString& page) {
            asked_.push_back(page);
            return true;
        });
        previousBoxes_ = platform::setMsgBoxHandler([this](const platform::MsgBoxRequest& request) {
            (request.prompt.contains(QStringLiteral("/help/")) ? asked_ : otherBoxes)
                .push_back(request.prompt);
            return platform::closeResultOf(request.style);
        });
    }
    ~HelpRequests() {
        platform::setUrlOpener(previousOpener_);
        platform::setMsgBoxHandler(previousBoxes_);
    }
    HelpRequests(const HelpRequests&) = delete;
    HelpRequests& operator=(const HelpRequests&) = delete;

    // Whether exactly one page was asked for since the last clear, and it is the page of `topic`.
    bool onlyAskedFor(int topic) const {
        return asked_.size() == 1 && asked_.front().contains(platform::helpPagePath(topic));
    }
    const std::vector<QString>& asked() const { return asked_; }
    void clear() {
        asked_.clear();
        otherBoxes.clear();
    }

    std::vector<QString> otherBoxes;

  private:
    std::vector<QString> asked_;
    platform::UrlOpener previousOpener_;
    platform::MsgBoxHandler previousBoxes_;
};

} // namespace testsupport
