/*
 * Answers "--help" and "--version" with standard strings and streams alone, because Run calls it
 * before Qt starts. AnswerCommandLine picks the text and returns an exit status that Run passes
 * on; an empty result lets the normal start go ahead.
 */
#include "command_line_help.h"

namespace base {

// The adjacent literals join with nothing between them, so each line must carry its own "\n".
std::string UsageText() {
  return "Utilisation : pelorane [MONDE [CLIENT]]\n"
         "              pelorane --help | --version\n"
         "\n"
         "Affiche le monde VRML MONDE (*.wrl, *.wrz, *.wrl.gz, *.wrz.gz) dans le contrôle\n"
         "d'un client VRML. Sans MONDE, la fenêtre s'ouvre vide ; on ouvre alors un monde\n"
         "par « Fichier > Ouvrir ... » ou en le déposant sur la fenêtre.\n"
         "\n"
         "CLIENT est le numéro du client à utiliser :\n"
         "  1  Cosmo Player\n"
         "  2  Cortona\n"
         "  3  Blaxxun\n"
         "  4  Pivoron\n"
         "Sans CLIENT, c'est le client choisi la dernière fois ; un numéro inconnu ou un\n"
         "client absent laisse la place au premier client installé.\n"
         "\n"
         "Options (seulement en premier argument) :\n"
         "  --help     affiche cette aide et quitte\n"
         "  --version  affiche la version et quitte\n"
         "\n"
         "Fichiers :\n"
         "  VRML.INI, le numéro du dernier client choisi, se trouve à côté de l'exécutable ;\n"
         "  quand ce dossier n'est pas accessible en écriture, dans\n"
         "  $XDG_CONFIG_HOME/pelorane/VRML.INI (par défaut ~/.config/pelorane/VRML.INI).\n"
         "  Les clients installés sont lus dans les fichiers d'enregistrement (.reg) des\n"
         "  dossiers de PELORANE_CLASSES (séparés par des deux-points) quand cette variable\n"
         "  est définie, sinon dans <dossier de l'exécutable>/../share/pelorane/classes, le\n"
         "  dossier pelorane/classes de chaque entrée de $XDG_DATA_DIRS et\n"
         "  $XDG_DATA_HOME/pelorane/classes (par défaut ~/.local/share/pelorane/classes).\n";
}

// PELORANE_VERSION is joined at compile time, so the build must define it as a quoted string.
std::string VersionText() { return "pelorane " PELORANE_VERSION "\n"; }

// The list includes the program's name at index 0, unlike the thumbnailer's. "pelorane --help" is
// answered, while "pelorane monde.wrl --help" gives no status.
std::optional<int> AnswerCommandLine(const std::vector<std::string>& arguments, std::ostream& out) {
  if (arguments.size() < 2) return std::nullopt;
  if (arguments[1] == "--help") {
    out << UsageText();
  } else if (arguments[1] == "--version") {
    out << VersionText();
  } else {
    return std::nullopt;
  }
  // Buffered output may fail only when flushed, so the stream is tested afterwards: a full disk
  // behind a redirected output then yields 1.
  out.flush();
  return out ? 0 : 1;
}

}  // namespace base
