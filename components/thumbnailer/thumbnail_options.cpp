/*
 * Interprets the thumbnailer's arguments in two independent passes over the same list. The program
 * calls answerFor first, and only when it gives nothing does parseOptions look for a size and two
 * names.
 */
#include "thumbnail_options.h"

namespace pelorane::thumbnailer {

// "-s" may stand before, between or after the names, and the last one given wins. Any other
// argument counts as a name, even one that begins with a dash.
std::optional<Options> parseOptions(const QStringList& arguments, QString* error) {
  Options options;
  QStringList names;
  for (int i = 0; i < arguments.size(); ++i) {
    if (arguments[i] != QLatin1String("-s")) {
      names << arguments[i];
      continue;
    }
    bool number = false;
    // Steps over the value so that it is not taken for a name: "-s 128 a b" gives size 128 and
    // names a and b. With nothing after "-s", `number` stays false and the test below rejects it,
    // as it does "12px" or "0".
    options.size = i + 1 < arguments.size() ? arguments[++i].toInt(&number) : 0;
    if (!number || options.size < 1 || options.size > kMaxSize) {
      *error = QStringLiteral("la taille suivant -s doit être un nombre de pixels de 1 à %1")
                   .arg(kMaxSize);
      return std::nullopt;
    }
  }
  if (names.size() != 2 || names[0].isEmpty() || names[1].isEmpty()) {
    *error = QStringLiteral(
        "utilisation : pelorane-thumbnailer [-s TAILLE] MONDE IMAGE.png (--help pour l'aide)");
    return std::nullopt;
  }
  options.input = names[0];
  options.output = names[1];
  return options;
}

std::optional<QString> answerFor(const QStringList& arguments) {
  if (arguments.isEmpty()) return std::nullopt;
  if (arguments[0] == QLatin1String("--version"))
    return QStringLiteral("pelorane-thumbnailer " PELORANE_VERSION "\n");
  if (arguments[0] != QLatin1String("--help")) return std::nullopt;
  // Each arg() fills the lowest marker left, so the order of the two calls matters: %1 becomes
  // 2048, then %2 becomes 256. The 64 Mo and 10 seconds are plain text, to be kept in step with
  // kMaxWorldBytes and kTimeBound.
  return QStringLiteral(
             "Utilisation : pelorane-thumbnailer [-s TAILLE] MONDE IMAGE.png\n"
             "              pelorane-thumbnailer --help | --version\n"
             "\n"
             "Dessine le monde VRML MONDE hors écran, sans serveur graphique, dans l'image\n"
             "PNG carrée IMAGE.png de TAILLE pixels de côté (de 1 à %1 ; %2 par défaut).\n"
             "Les gestionnaires de fichiers l'appellent pour montrer les mondes en vignettes.\n"
             "\n"
             "Code de retour :\n"
             "  0  l'image est écrite ;\n"
             "  1  le monde ne peut pas être lu ou dessiné, son fichier dépasse 64 Mo sur le\n"
             "     disque ou une fois décompressé, ou il n'est pas dessiné en 10 secondes :\n"
             "     aucune image n'est écrite ;\n"
             "  2  la ligne de commande est incorrecte.\n"
             "\n"
             "Options (seulement en premier argument) :\n"
             "  --help     affiche cette aide et quitte\n"
             "  --version  affiche la version et quitte\n")
      .arg(kMaxSize)
      .arg(kDefaultSize);
}

}  // namespace pelorane::thumbnailer
