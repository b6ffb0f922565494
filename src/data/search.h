// The search listing (F2): every name containing the typed text, 40 a page.
#pragma once

void searchByText();
