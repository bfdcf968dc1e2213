// The queue between the reading thread and the serving thread: messages come
// in the order read, the end of the input comes last, a waiting message can
// be looked at before it is taken, and an injected one joins the rest.
#include "editing/message_queue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace scenario::editing {
namespace {

using std::chrono::steady_clock;
using kind = read_message::kind;

std::string framed(const std::string& body) {
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Takes batches until the end of the input: every message, in order.
std::vector<read_message> take_all(message_queue& q) {
  std::vector<read_message> all;
  const auto give_up = steady_clock::now() + std::chrono::seconds(10);
  while (steady_clock::now() < give_up) {
    for (read_message& m : q.take_batch(give_up)) {
      all.push_back(std::move(m));
      if (all.back().what == kind::end) return all;
    }
  }
  return all;
}

TEST(message_queue, gives_every_message_in_order_then_the_end) {
  auto in = std::make_shared<std::istringstream>(
      framed(R"({"jsonrpc":"2.0","id":1,"method":"a"})") +
      framed(R"({"jsonrpc":"2.0","method":"b"})") +
      "Content-Length: x\r\n\r\n");
  message_queue q(in);
  q.start();
  const std::vector<read_message> all = take_all(q);
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[0].body["method"], "a");
  EXPECT_EQ(all[1].body["method"], "b");
  EXPECT_EQ(all[2].what, kind::malformed);
  EXPECT_EQ(all[3].what, kind::end);
}

TEST(message_queue, a_waiting_message_is_seen_until_it_is_taken) {
  message_queue q(std::make_shared<std::istringstream>(""));
  const auto names = [](const char* method) {
    return [method](const read_message& m) {
      return m.what == kind::message && m.body.value("method", "") == method;
    };
  };
  EXPECT_FALSE(q.any_waiting(names("textDocument/didChange")));
  q.inject({{"jsonrpc", "2.0"}, {"method", "textDocument/didChange"}});
  EXPECT_TRUE(q.any_waiting(names("textDocument/didChange")));
  EXPECT_FALSE(q.any_waiting(names("textDocument/didOpen")));
  const std::deque<read_message> batch = q.take_batch(steady_clock::now());
  ASSERT_EQ(batch.size(), 1u);
  EXPECT_EQ(batch[0].body["method"], "textDocument/didChange");
  EXPECT_FALSE(q.any_waiting(names("textDocument/didChange")));
}

TEST(message_queue, nothing_to_take_returns_empty_when_the_time_is_up) {
  message_queue q(std::make_shared<std::istringstream>(""));
  const auto start = steady_clock::now();
  EXPECT_TRUE(q.take_batch(start + std::chrono::milliseconds(30)).empty());
  EXPECT_GE(steady_clock::now() - start, std::chrono::milliseconds(30));
}

}  // namespace
}  // namespace scenario::editing
