#!/bin/sh
# Runs the command in a fresh network namespace (this script's caller made
# it) once its loopback interface is up.
ip link set lo up || exit 1
exec "$@"
