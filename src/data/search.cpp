// The search listing (placeholder until the search lands).
#include "data/search.h"

void searchByText() {}
