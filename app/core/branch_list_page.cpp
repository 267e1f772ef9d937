/*
 * Replaces the "all" filter with the user's own branch id as decimal text when session.hasRole()
 * holds.
 */
#include "core/branch_list_page.h"

#include "core/session_view.h"

namespace branch_list {

QString defaultBranch(const QString& current, const SessionView& session, std::optional<qint64> userBranch) {
    if (current != QLatin1String("all") || !session.hasRole() || !userBranch) return current;
    return QString::number(*userBranch);
}

}  // namespace branch_list
