#pragma once
// The groups of accelerated writes of one record manager object, one per client connection:
// when they open, when they commit, and what a failed one leaves to its handles (see
// Durability in record_manager.h).

#include <chrono>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/recordmanager/handle.h"
#include "platform/recordmanager/sqlite_connection.h"

namespace mrv::rm {

class WriteGroups {
 public:
  explicit WriteGroups(const Options& options);

  // Before a write through an accelerated handle outside the client's transaction: commits
  // every other connection's group (its lock would make this write wait) and opens one on
  // this connection unless it has one. Answers 84 when the store is locked.
  int16_t beforeGroupedWrite(Connection& connection);
  // After that write: counts it and commits the group at its limits. Answers the write's
  // result, or the status of a group that failed with it.
  int16_t afterGroupedWrite(Connection& connection, Handle& handle, int16_t result);

  // Commits every open group.
  void commitAll();
  // Commits the groups that have been open for their time.
  void commitExpired();

 private:
  using Clock = std::chrono::steady_clock;
  struct Group {
    bool open = false;
    std::size_t writes = 0;
    Clock::time_point opened;
    std::vector<Handle*> handles;  // that wrote into the open group
  };

  // Commits the connection's open group; answers the commit's status. A group that fails is
  // rolled back and its handles (but the one given) answer the status at their next write or
  // close.
  int16_t commit(Connection& connection, Group& group, const Handle* except = nullptr);
  // The group ended: committed (outcome 0), or gone with its writes.
  void end(Group& group, int16_t outcome, const Handle* except);
  // After a group committed at its limits: the store is left free for the pause, so that
  // another station's write waiting for it (trying every millisecond) gets in.
  void leaveTheStoreFree() const;

  const std::size_t maxWrites_;
  const Clock::duration maxTime_;
  const int pauseMilliseconds_;
  std::unordered_map<Connection*, Group> groups_;
  std::size_t open_ = 0;  // groups open now
};

}  // namespace mrv::rm
