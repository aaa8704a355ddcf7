#include "AppIntent.h"

#include "AppEntity.h"
#include "IntentButton.h"
