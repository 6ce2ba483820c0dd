/*
 * Gathers the writes of a connection into one SQLite transaction, so that a single commit serves
 * several of them. A write is bracketed by beforeGroupedWrite, which opens the group, and
 * afterGroupedWrite, which counts it and commits at the limit of writes or time; commitAll and
 * commitExpired close groups between writes. Each way of closing a group passes through end, which
 * keeps open_ equal to the number of groups marked open.
 */
#include "platform/recordmanager/write_groups.h"

#include <algorithm>

namespace mrv::rm {

WriteGroups::WriteGroups(const Options& options)
    : maxWrites_(static_cast<std::size_t>(std::max(options.groupWrites, 1))),
      maxTime_(std::chrono::milliseconds(options.groupMilliseconds)),
      pauseMilliseconds_(options.groupPauseMilliseconds) {}

int16_t WriteGroups::beforeGroupedWrite(Connection& connection) {
  Group& group = groups_[&connection];
  // open_ includes this connection's own group: with only that one open, 1 > 1 is false and the
  // map is not walked.
  if (open_ > (group.open ? 1u : 0u)) {
    for (auto& [other, otherGroup] : groups_)
      if (other != &connection && otherGroup.open) commit(*other, otherGroup);
  }
  if (group.open) return status::kOk;
  if (const int rc = connection.run(Sql::kBeginImmediate); rc != SQLITE_OK)
    return statusFromSqlite(rc);
  connection.groupOpen = true;
  connection.noteTransactionBegun();
  group.open = true;
  group.writes = 0;
  group.opened = Clock::now();
  ++open_;
  return status::kOk;
}

int16_t WriteGroups::afterGroupedWrite(Connection& connection, Handle& handle, int16_t result) {
  Group& group = groups_[&connection];
  if (!group.open) return result;
  if (!connection.groupOpen) {
    // SQLite ended the group after the write failed (a full disk): it is gone with its writes.
    end(group, result, &handle);
    return result;
  }
  // A failed write neither counts nor adds its handle; the group stays open with the earlier
  // writes.
  if (result != status::kOk) return result;
  if (std::find(group.handles.begin(), group.handles.end(), &handle) == group.handles.end())
    group.handles.push_back(&handle);
  // With maxWrites_ at 3, the first two writes return here unless the time is up, and the third
  // goes on to the commit.
  if (++group.writes < maxWrites_ && Clock::now() - group.opened < maxTime_) return result;
  // This write is part of the group: when the group fails, it answers so itself.
  const int16_t committed = commit(connection, group, &handle);
  leaveTheStoreFree();
  return committed;
}

void WriteGroups::commitAll() {
  if (open_ == 0) return;
  for (auto& [connection, group] : groups_)
    if (group.open) commit(*connection, group);
}

void WriteGroups::commitExpired() {
  if (open_ == 0) return;
  const Clock::time_point now = Clock::now();
  for (auto& [connection, group] : groups_) {
    if (!group.open || now - group.opened < maxTime_) continue;
    commit(*connection, group);
    leaveTheStoreFree();
  }
}

void WriteGroups::leaveTheStoreFree() const {
  if (pauseMilliseconds_ > 0) sqlite3_sleep(pauseMilliseconds_);
}

int16_t WriteGroups::commit(Connection& connection, Group& group, const Handle* except) {
  if (!connection.groupOpen) {
    // SQLite ended the group by itself, after a failure.
    end(group, status::kIoError, except);
    return status::kIoError;
  }
  connection.groupOpen = false;
  const int rc = connection.run(Sql::kCommit);
  if (rc == SQLITE_OK) {
    end(group, status::kOk, except);
    return status::kOk;
  }
  // A COMMIT that fails can leave the transaction open, so it is ended explicitly before the
  // handles learn of the failure.
  connection.rollback();
  connection.noteRolledBack();
  ++connection.epoch;
  const int16_t failure = statusFromSqlite(rc);
  end(group, failure, except);
  return failure;
}

void WriteGroups::end(Group& group, int16_t outcome, const Handle* except) {
  if (outcome != status::kOk) {
    for (Handle* handle : group.handles)
      if (handle != except) handle->groupFailure = outcome;
  }
  group.handles.clear();
  group.open = false;
  --open_;
}

}  // namespace mrv::rm
