/*
 * Maps an errno value to a short phrase through one switch, keeping no state and never reading
 * errno itself, so a caller passes the value saved right after the failing call.
 */
#include "system_error.h"

#include <cerrno>
#include <cstring>

namespace pelorane::coin {

QString systemErrorText(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return QStringLiteral("permission refusée");
    // ENOTDIR joins ENOENT because a path such as a/b, where a is a plain file, names nothing
    // either.
    case ENOENT:
    case ENOTDIR:
      return QStringLiteral("fichier introuvable");
    case EISDIR:
      return QStringLiteral("c'est un dossier");
    case ENOSPC:
      return QStringLiteral("disque plein");
    case EDQUOT:
      return QStringLiteral("quota de disque dépassé");
    case EROFS:
      return QStringLiteral("disque en lecture seule");
    case ENAMETOOLONG:
      return QStringLiteral("nom de fichier trop long");
    case ELOOP:
      return QStringLiteral("trop de liens symboliques à suivre");
    // EMFILE is the process's own limit, ENFILE the whole system's.
    case EMFILE:
    case ENFILE:
      return QStringLiteral("trop de fichiers ouverts");
    case ENOMEM:
      return QStringLiteral("mémoire insuffisante");
    case EIO:
      return QStringLiteral("erreur d'entrée-sortie du disque");
    case EBUSY:
    case ETXTBSY:
      return QStringLiteral("fichier occupé");
    case EAGAIN:
      return QStringLiteral("ressource momentanément indisponible");
    case ENXIO:
    case ENODEV:
      return QStringLiteral("périphérique absent");
    case EINVAL:
      return QStringLiteral("opération impossible sur ce fichier");
    case EFBIG:
    case EOVERFLOW:
      return QStringLiteral("fichier trop grand");
    case ESTALE:
      return QStringLiteral("fichier réseau qui n'existe plus");
    default:
      // strerror answers in the locale's encoding, from a buffer a later call may reuse; the
      // QString holds its own decoded copy.
      return QString::fromLocal8Bit(std::strerror(error));
  }
}

}  // namespace pelorane::coin
