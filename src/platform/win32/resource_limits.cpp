#include "platform/resource_limits.h"

// Windows sets no address-space or file-size limit on a process.
Status check_resource_limits(const ResourceNeeds&)
{
    return success();
}

// Nothing to weigh against.
ResourceNeeds resources_in_use()
{
    return {};
}
