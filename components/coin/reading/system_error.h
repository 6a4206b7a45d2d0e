// The system's reasons for a failed file operation, in French.
#pragma once

#include <QString>

namespace pelorane::coin {

// The reason an errno value gives, in French for the common ones ("permission refusée",
// "fichier introuvable", "disque plein"...); a rare one keeps the system's own text.
QString systemErrorText(int error);

}  // namespace pelorane::coin
