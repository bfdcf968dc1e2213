#include "editing/message_queue.h"

#include <condition_variable>
#include <mutex>

namespace scenario::editing {

// What the reading thread and the serving thread share.
struct message_queue::shared {
  std::shared_ptr<std::istream> in;
  mutable std::mutex mutex;
  std::condition_variable ready;
  std::deque<read_message> messages;
  bool batch_open = false;  // more of the same read is still being parsed
  bool done = false;        // the reading thread has ended
};

message_queue::message_queue(std::shared_ptr<std::istream> in)
    : shared_(std::make_shared<shared>()) {
  shared_->in = std::move(in);
}

message_queue::~message_queue() {
  if (!reader_.joinable()) return;
  bool done = false;
  {
    std::lock_guard lock(shared_->mutex);
    done = shared_->done;
  }
  // A reader still waiting for input holds its own share of the queue.
  if (done) {
    reader_.join();
  } else {
    reader_.detach();
  }
}

void message_queue::start() { reader_ = std::thread(read_input, shared_); }

void message_queue::read_input(std::shared_ptr<shared> q) {
  message_reader reader(*q->in);
  for (;;) {
    read_message m = reader.next();
    const bool end = m.what == read_message::kind::end;
    const bool more = !end && reader.more_buffered();
    {
      std::lock_guard lock(q->mutex);
      q->messages.push_back(std::move(m));
      q->batch_open = more;
      if (end) q->done = true;
    }
    q->ready.notify_all();
    if (end) return;
  }
}

void message_queue::inject(json message) {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->messages.push_back(
        {read_message::kind::message, std::move(message), {}});
  }
  shared_->ready.notify_all();
}

std::deque<read_message> message_queue::take_batch(
    std::chrono::steady_clock::time_point until) {
  std::unique_lock lock(shared_->mutex);
  shared_->ready.wait_until(lock, until,
                            [&] { return !shared_->messages.empty(); });
  // The rest of what one read brought in comes at once; a client that
  // stops inside a message is not waited for long.
  if (!shared_->messages.empty() && shared_->batch_open) {
    shared_->ready.wait_for(lock, std::chrono::milliseconds(20),
                            [&] { return !shared_->batch_open; });
  }
  std::deque<read_message> batch;
  batch.swap(shared_->messages);
  return batch;
}

bool message_queue::any_waiting(
    const std::function<bool(const read_message&)>& p) const {
  std::lock_guard lock(shared_->mutex);
  for (const read_message& m : shared_->messages) {
    if (p(m)) return true;
  }
  return false;
}

}  // namespace scenario::editing
