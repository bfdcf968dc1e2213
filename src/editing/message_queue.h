// The messages an editor sends, read from its stream by a thread of their
// own and taken by the serving thread in batches: what one read brought in
// comes together, and a message still waiting can be looked at before it
// is served (a change that makes a check out of date).
#ifndef SCENARIO_EDITING_MESSAGE_QUEUE_H_
#define SCENARIO_EDITING_MESSAGE_QUEUE_H_

#include <chrono>
#include <deque>
#include <functional>
#include <istream>
#include <memory>
#include <thread>

#include "editing/json_rpc.h"

namespace scenario::editing {

class message_queue {
 public:
  // The input is shared with the reading thread, which may outlive the
  // queue when the serving ends while the input is still open.
  explicit message_queue(std::shared_ptr<std::istream> in);
  message_queue(const message_queue&) = delete;
  message_queue& operator=(const message_queue&) = delete;
  ~message_queue();

  // Starts the reading thread.
  void start();
  // Queues a message as if it had been read (any thread).
  void inject(json message);
  // The messages read so far, once what the last read brought in is parsed
  // (waiting a moment for it); none when `until` comes first.
  std::deque<read_message> take_batch(
      std::chrono::steady_clock::time_point until);
  // Whether a message read and not yet taken satisfies `p`.
  bool any_waiting(const std::function<bool(const read_message&)>& p) const;

 private:
  struct shared;
  static void read_input(std::shared_ptr<shared> q);

  std::shared_ptr<shared> shared_;
  std::thread reader_;
};

}  // namespace scenario::editing

#endif  // SCENARIO_EDITING_MESSAGE_QUEUE_H_
