#include "app/Startup.h"

int main(int argc, char** argv)
{
    return pcp::app::run(argc, argv);
}
