#pragma once
// For tests: while it lives, every message is recorded instead of shown, and confirmations get
// the answer set here. The handler it replaced comes back when it is destroyed.

#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Messages.h"

namespace quorsec {

class TMessageRecorder {
 public:
  struct TMessage {
    TMessageKind Kind;
    std::string Text;
    bool operator==(const TMessage &) const = default;
  };

  explicit TMessageRecorder(bool Answer = true) : FAnswer(Answer) {
    FPrevious = SetMessageHandler([this](TMessageKind Kind, const std::string &Text) {
      FMessages.push_back({Kind, Text});
      return Kind == TMessageKind::Confirmation ? FAnswer : true;
    });
  }
  ~TMessageRecorder() { SetMessageHandler(std::move(FPrevious)); }
  TMessageRecorder(const TMessageRecorder &) = delete;
  TMessageRecorder &operator=(const TMessageRecorder &) = delete;

  void SetAnswer(bool Answer) { FAnswer = Answer; }
  const std::vector<TMessage> &Messages() const { return FMessages; }

 private:
  bool FAnswer;
  std::vector<TMessage> FMessages;
  TMessageHandler FPrevious;
};

}  // namespace quorsec
