/*
 * Swaps in a recording handler for the recorder's lifetime and restores the replaced one on
 * destruction.
 */
#include "platform/ui/MessageRecorder.h"

#include <utility>

namespace quorsec {

TMessageRecorder::TMessageRecorder(bool Answer) : FAnswer(Answer) {
  FPrevious = SetMessageHandler([this](TMessageKind Kind, const std::string &Text) {
    FMessages.push_back({Kind, Text});
    // Only confirmations read FAnswer, so SetAnswer changes later answers; information gets true.
    return Kind == TMessageKind::Confirmation ? FAnswer : true;
  });
}

TMessageRecorder::~TMessageRecorder() {
  SetMessageHandler(std::move(FPrevious));
}

}  // namespace quorsec
