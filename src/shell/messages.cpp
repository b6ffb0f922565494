// The message catalogue (placeholder).
#include "shell/messages.h"

Text messageText(MessageId) { return {}; }
