module top (a);
 m u (.a(a));
endmodule
module m (a);
 top t (a);
 INV #(1) i (.A(5)), j;
 assign a = a;
