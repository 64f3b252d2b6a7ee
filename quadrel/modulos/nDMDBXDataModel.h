#pragma once

// The report data model: the product's reports are not part of the executor, so this module holds nothing;
// it exists for the run because the product's modules expect it to.
class TnDMDBXDataModel {};
