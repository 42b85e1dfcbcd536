#include "media/SysUtils.h"
