// The four clients in client-number order, the order of probing, of the fallback choice and of
// writing the settings file.
#pragma once

#include <array>

namespace clients {

struct ClientInfo {
  int number;
  const char* menuItem;
  // Opened under HKEY_CLASSES_ROOT to tell whether the client is installed; for Cortona and
  // Pivoron it is not the class that is created.
  const char* probeKey;
};

inline constexpr std::array<ClientInfo, 4> kClients{{
    {1, "CosmoPlayer1", "\\CLSID\\{06646724-bcf3-11d0-9518-00c04fc2dd79}"},
    {2, "Cortona1", "\\CLSID\\{060990E0-1AF0-11D2-BC8B-00A0C9B61C54}"},
    {3, "Blaxxun1", "\\CLSID\\{4B6E3013-6E45-11D0-9309-0020AFE05CC8}"},
    {4, "Pivoron1", "\\CLSID\\{06646725-BCF3-11D0-9518-00C04FC2DD79}"},
}};

}  // namespace clients
