#pragma once

// The branch the branch-filtered lists (purchases, returns) open on.

#include <optional>

#include <QString>

class SessionView;

namespace branch_list {

// The branch a user with a role opens the list on: their own, when the filter shows
// "all" and they have one; else the filter as it is.
QString defaultBranch(const QString& current, const SessionView& session, std::optional<qint64> userBranch);

}  // namespace branch_list
