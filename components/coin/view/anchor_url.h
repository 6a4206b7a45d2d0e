// Where an Anchor's url leads: a Viewpoint of the world shown, a world file to load (and maybe
// a Viewpoint in it), an address for the desktop, or nowhere, with the reason. A world file is
// outside input, so only world files are loaded and only http, https and mailto addresses go
// to the desktop: a local file of another kind, or a scheme such as javascript:, could make
// the desktop run something the user never chose.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace pelorane::coin {

struct AnchorTarget {
  enum class Kind { Viewpoint, World, Desktop, Refused };
  Kind kind = Kind::Refused;
  QString path;       // World: absolute, clean file name
  QString viewpoint;  // Viewpoint, or World when the url names one: the Viewpoint's DEF name
  QUrl address;       // Desktop
  QString reason;     // Refused: why, in French
};

// `url` as written in the world; relative names are taken against the folder of
// `namingFile`, the file that names it.
AnchorTarget resolveAnchorUrl(const QString& url, const QString& namingFile);

// Which of an Anchor's urls to follow: the first that leads somewhere, a world file only if it
// exists; the first when none does, so that the user hears why.
int chooseAnchorUrl(const QStringList& urls, const QString& namingFile);

}  // namespace pelorane::coin
