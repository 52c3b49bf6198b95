#pragma once

// Asks whether an order is to be deleted for good; true on "Ja".
bool confirmOrderDeletion();
