#include "Ostrane.Kavi7/city/PrefabCatalog.h"
