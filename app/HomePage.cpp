/*
 * Prefers the built-in address; otherwise joins the guide's relative path to the program's folder
 * and resolves its ".." steps.
 */
#include "app/HomePage.h"

#include <QCoreApplication>
#include <QDir>

QString HomePage() {
    const QString address = QStringLiteral(TWINSIFT_HOME_PAGE);
    if (!address.isEmpty())
        return address;
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + u'/' +
                           QStringLiteral(TWINSIFT_GUIDE_FROM_PROGRAM));
}
